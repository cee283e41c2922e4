"""A display that answers, with no X server behind it, for the scripted
tests as for the C++ ones (run_program.h, answering_display): a listener
on the abstract socket of display N, the first number from 1000 on that no
other test or checkout holds, kept for the life of this process. Enough
for dragtrace to start a viewer that opens no window."""
import errno
import socket

_kept = []


def answering_display():
    """The display's name, ":N"."""
    for number in range(1000, 2000):
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            listener.bind(f"\0/tmp/.X11-unix/X{number}")
        except OSError as error:
            listener.close()
            if error.errno != errno.EADDRINUSE:
                raise
            continue
        listener.listen(socket.SOMAXCONN)
        _kept.append(listener)
        return f":{number}"
    raise RuntimeError("no display number from 1000 on is free")
