#include "platform/WaylandSelection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QWindow>
#include <QList>
#include <qpa/qplatformnativeinterface.h>

#include <cstring>
#include <wayland-client.h>

struct WaylandSelection::State
{
    wl_display *display = nullptr;
    // Our objects' events wait in a queue of our own, taken in only while
    // we look: the toolkit's queue and its reader go on as before.
    wl_event_queue *queue = nullptr;
    wl_display *wrapper = nullptr;
    wl_registry *registry = nullptr;
    wl_seat *seat = nullptr;
    wl_data_device_manager *manager = nullptr;
    wl_data_device *device = nullptr;
    // The types each offer announced; the offer of the current selection,
    // or none.
    QHash<wl_data_offer *, QList<QByteArray>> offers;
    wl_data_offer *selection = nullptr;

    void dropOffer(wl_data_offer *offer)
    {
        if (offer && offers.remove(offer))
            wl_data_offer_destroy(offer);
    }
};

namespace {

using State = WaylandSelection::State;

void offerType(void *data, wl_data_offer *offer, const char *type)
{
    auto *state = static_cast<State *>(data);
    auto found = state->offers.find(offer);
    // A compositor names a few types; one that names thousands is cut off.
    if (found != state->offers.end() && found->size() < 256)
        found->append(QByteArray(type));
}
void offerSourceActions(void *, wl_data_offer *, uint32_t) {}
void offerAction(void *, wl_data_offer *, uint32_t) {}
const wl_data_offer_listener OfferListener = {offerType, offerSourceActions, offerAction};

void deviceDataOffer(void *data, wl_data_device *, wl_data_offer *offer)
{
    auto *state = static_cast<State *>(data);
    state->offers.insert(offer, {});
    wl_data_offer_add_listener(offer, &OfferListener, state);
}
// Drag and drop is the toolkit's: its offers are let go of when the drag
// leaves.
void deviceEnter(void *data, wl_data_device *, uint32_t, wl_surface *, wl_fixed_t, wl_fixed_t,
                 wl_data_offer *offer)
{
    auto *state = static_cast<State *>(data);
    if (offer != state->selection)
        state->dropOffer(offer);
}
void deviceLeave(void *, wl_data_device *) {}
void deviceMotion(void *, wl_data_device *, uint32_t, wl_fixed_t, wl_fixed_t) {}
void deviceDrop(void *, wl_data_device *) {}
void deviceSelection(void *data, wl_data_device *, wl_data_offer *offer)
{
    auto *state = static_cast<State *>(data);
    if (state->selection != offer)
        state->dropOffer(state->selection);
    state->selection = offer;
}
const wl_data_device_listener DeviceListener = {deviceDataOffer, deviceEnter, deviceLeave,
                                                deviceMotion,    deviceDrop,  deviceSelection};

void registryGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface,
                    uint32_t version)
{
    auto *state = static_cast<State *>(data);
    // The first seat: the one a desktop has.
    if (!state->seat && std::strcmp(interface, wl_seat_interface.name) == 0) {
        state->seat = static_cast<wl_seat *>(
            wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (!state->manager &&
               std::strcmp(interface, wl_data_device_manager_interface.name) == 0) {
        state->manager = static_cast<wl_data_device_manager *>(wl_registry_bind(
            registry, name, &wl_data_device_manager_interface, std::min<uint32_t>(version, 3)));
    }
}
void registryGlobalRemove(void *, wl_registry *, uint32_t) {}
const wl_registry_listener RegistryListener = {registryGlobal, registryGlobalRemove};

} // namespace

WaylandSelection *WaylandSelection::instance()
{
    // Made once and kept while the program runs: the connection it lives on
    // ends only with the program, which takes its objects along.
    static WaylandSelection *const selection = [] {
        auto *made = new WaylandSelection;
        if (made->start())
            return made;
        delete made;
        return static_cast<WaylandSelection *>(nullptr);
    }();
    return selection;
}

bool WaylandSelection::start()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *display = native ? static_cast<wl_display *>(
                                 native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")))
                           : nullptr;
    if (!display)
        return false;
    m_state = std::make_unique<State>();
    State &state = *m_state;
    state.display = display;
    state.queue = wl_display_create_queue(display);
    state.wrapper = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(state.wrapper), state.queue);
    state.registry = wl_display_get_registry(state.wrapper);
    wl_registry_add_listener(state.registry, &RegistryListener, &state);
    if (wl_display_roundtrip_queue(display, state.queue) < 0 || !state.seat || !state.manager)
        return false;
    state.device = wl_data_device_manager_get_data_device(state.manager, state.seat);
    wl_data_device_add_listener(state.device, &DeviceListener, &state);
    if (wl_display_roundtrip_queue(display, state.queue) < 0)
        return false;
    // The compositor announces the clipboard when it changes and when a
    // window of ours gets the keyboard, as it does to Qt's own device.
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, qGuiApp,
                     [this] { takeIn(); });
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp,
                     [this] { takeIn(); });
    return true;
}

void WaylandSelection::takeIn()
{
    wl_display_dispatch_queue_pending(m_state->display, m_state->queue);
}

WaylandSelection::~WaylandSelection()
{
    if (!m_state)
        return;
    State &state = *m_state;
    for (auto offer = state.offers.keyBegin(); offer != state.offers.keyEnd(); ++offer)
        wl_data_offer_destroy(*offer);
    if (state.device)
        wl_data_device_destroy(state.device);
    if (state.manager)
        wl_data_device_manager_destroy(state.manager);
    if (state.seat)
        wl_seat_destroy(state.seat);
    if (state.registry)
        wl_registry_destroy(state.registry);
    if (state.wrapper)
        wl_proxy_wrapper_destroy(state.wrapper);
    if (state.queue)
        wl_event_queue_destroy(state.queue);
}

bool WaylandSelection::announces(const QByteArray &type)
{
    State &state = *m_state;
    // The sync is answered after every request sent before it, the
    // toolkit's set_selection too, and after the events these set off.
    if (wl_display_roundtrip_queue(state.display, state.queue) < 0)
        return false;
    return state.selection && state.offers.value(state.selection).contains(type);
}
