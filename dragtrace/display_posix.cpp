// Whether there is a display to show the viewer on, on Linux: neither
// DISPLAY nor WAYLAND_DISPLAY naming one, or nothing answering at the one
// named (its socket, or for a display on another host its TCP port, given
// a short time), is none. A stop that comes while a display is tried ends
// the try.
#include "viewer.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace dragtrace {
namespace {

// A display over the network that has not answered by then is taken for
// none: long enough for a LAN or an ssh tunnel, short beside the run.
constexpr std::chrono::milliseconds network_time_out{500};

// Closes the socket however the try ends.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// A local stream socket: its path, or with a leading '@' the abstract
// name. A listener answers at once (a full queue of connections, EAGAIN,
// still means one is there).
bool local_answers(const std::string& name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (name.empty() || name.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, name.data(), name.size());
  if (name[0] == '@') address.sun_path[0] = '\0';
  const socklen_t length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + (name[0] != '@'));
  const Socket s(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (s.fd() < 0) return false;
  return connect(s.fd(), reinterpret_cast<const sockaddr*>(&address), length) == 0 ||
         errno == EAGAIN;
}

// Whether the connection under way was made before the deadline; a stop
// (EINTR) ends the wait, and the caller looks at it.
bool connected_by(int fd, std::chrono::steady_clock::time_point deadline) {
  pollfd polled{fd, POLLOUT, 0};
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0 || poll(&polled, 1, static_cast<int>(left.count())) != 1) return false;
  int error = 0;
  socklen_t size = sizeof error;
  return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool network_answers(const std::string& host, unsigned long port) {
  addrinfo wanted{};
  wanted.ai_socktype = SOCK_STREAM;
  wanted.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &wanted, &found) != 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + network_time_out;
  bool answers = false;
  for (const addrinfo* a = found; a != nullptr && !answers; a = a->ai_next) {
    const Socket s(socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                          a->ai_protocol));
    if (s.fd() < 0) continue;
    if (connect(s.fd(), a->ai_addr, a->ai_addrlen) == 0) {
      answers = true;
    } else if (errno == EINPROGRESS) {
      answers = connected_by(s.fd(), deadline);
      if (!answers && errno == EINTR) break;
    }
  }
  freeaddrinfo(found);
  return answers;
}

// An X display: [host]:number[.screen], "unix:number" for the local
// sockets alone, or the path of a socket (as launchd sets it).
bool x_display_answers(const std::string& name) {
  if (name[0] == '/') return local_answers(name);
  const auto colon = name.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string number = name.substr(colon + 1, name.find('.', colon) - colon - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
      number.size() > 4) {
    return false;
  }
  const std::string host = name.substr(0, colon);
  if (host.empty() || host == "unix") {
    const std::string socket = "/tmp/.X11-unix/X" + number;
    return local_answers("@" + socket) || local_answers(socket);
  }
  return network_answers(host, 6000 + std::stoul(number));
}

// A Wayland display: a socket in XDG_RUNTIME_DIR, or its own path.
bool wayland_display_answers(const std::string& name) {
  if (name[0] == '/') return local_answers(name);
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  return folder != nullptr && *folder == '/' && local_answers(std::string(folder) + "/" + name);
}

}  // namespace

// A graphical viewer without a display (over ssh, on a text console, in a
// batch job, or with a DISPLAY left over from a session that has gone)
// fails at once, with its messages on /dev/null.
std::optional<std::string> why_no_viewer() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool x_named = x != nullptr && *x != '\0';
  const bool wayland_named = wayland != nullptr && *wayland != '\0';
  if (!x_named && !wayland_named) return "no display (DISPLAY is not set)";
  if (x_named && x_display_answers(x)) return std::nullopt;
  if (wayland_named && wayland_display_answers(wayland)) return std::nullopt;
  std::string named;
  if (x_named) named = std::string("DISPLAY=") + x;
  if (x_named && wayland_named) named += " or ";
  if (wayland_named) named += std::string("WAYLAND_DISPLAY=") + wayland;
  return "no display at " + named + " (nothing answers there)";
}

}  // namespace dragtrace
