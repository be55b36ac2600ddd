"""Asks the Wayland compositor for an activation token (xdg-activation-v1)
and prints it, as a launcher does before it starts a program: the token
that a later start of the program hands on in XDG_ACTIVATION_TOKEN.

Speaks the Wayland wire protocol itself (Python's standard library alone):
wl_display.get_registry, wl_registry.bind of xdg_activation_v1,
get_activation_token, commit, and the token's done event. The token has no
seat, serial or surface: what a compositor makes of such a token is its
own rule. Exits 1 when the compositor has no xdg_activation_v1 or gives an
empty token.
"""
import os
import socket
import struct
import sys


class Connection:
    def __init__(self):
        path = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ["WAYLAND_DISPLAY"])
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(5)
        self.sock.connect(path)
        self.buffer = b""
        self.next_id = 2

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, payload=b""):
        size = 8 + len(payload)
        self.sock.sendall(struct.pack("<II", obj, (size << 16) | opcode) + payload)

    def event(self):
        while True:
            if len(self.buffer) >= 8:
                obj, word = struct.unpack_from("<II", self.buffer)
                size = word >> 16
                if len(self.buffer) >= size:
                    body = self.buffer[8:size]
                    self.buffer = self.buffer[size:]
                    return obj, word & 0xFFFF, body
            data = self.sock.recv(4096)
            if not data:
                raise EOFError("the compositor closed the connection")
            self.buffer += data


def string(text):
    raw = text.encode() + b"\0"
    return struct.pack("<I", len(raw)) + raw + b"\0" * (-len(raw) % 4)


def read_string(body, offset):
    (length,) = struct.unpack_from("<I", body, offset)
    text = body[offset + 4:offset + 4 + length - 1].decode()
    return text, offset + 4 + length + (-length % 4)


def main():
    wl = Connection()
    registry, sync = wl.new_id(), wl.new_id()
    wl.send(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
    wl.send(1, 0, struct.pack("<I", sync))  # wl_display.sync
    activation_name = None
    while True:
        obj, opcode, body = wl.event()
        if obj == 1 and opcode == 0:  # wl_display.error
            raise RuntimeError("wayland error: %s" % read_string(body, 8)[0])
        if obj == registry and opcode == 0:  # wl_registry.global
            (name,) = struct.unpack_from("<I", body)
            interface, _ = read_string(body, 4)
            if interface == "xdg_activation_v1":
                activation_name = name
        if obj == sync and opcode == 0:  # wl_callback.done
            break
    if activation_name is None:
        print("the compositor has no xdg_activation_v1", file=sys.stderr)
        return 1
    activation, token = wl.new_id(), wl.new_id()
    # wl_registry.bind(name, interface, version, new id)
    wl.send(registry, 0, struct.pack("<I", activation_name) + string("xdg_activation_v1")
            + struct.pack("<II", 1, activation))
    wl.send(activation, 1, struct.pack("<I", token))  # get_activation_token
    wl.send(token, 3)  # xdg_activation_token_v1.commit
    while True:
        obj, opcode, body = wl.event()
        if obj == 1 and opcode == 0:
            raise RuntimeError("wayland error: %s" % read_string(body, 8)[0])
        if obj == token and opcode == 0:  # xdg_activation_token_v1.done
            text, _ = read_string(body, 0)
            if not text:
                print("the compositor gave an empty token", file=sys.stderr)
                return 1
            print(text)
            return 0


if __name__ == "__main__":
    sys.exit(main())
