#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Platform {

bool setClipboardText(const QString &text)
{
    // Windows gives the clipboard to whoever asks last; it is refused only
    // while another program holds it open.
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text);
    return clipboard->ownsClipboard();
}

} // namespace Platform
