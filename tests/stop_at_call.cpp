// Preloaded into a program under test: a stop (SIGINT) that arrives at the
// very moment the program makes one call, the one DRAGTRACE_STOP_AT names:
// "getenv DISPLAY" (as it looks whether there is a display for the viewer),
// "connect" (as it tries that display) or "posix_spawn" (as it starts the
// viewer).
#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>

#include <cstring>

namespace {

template <typename Call>
Call real(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

char* real_getenv(const char* name) {
  static const auto call = real<char* (*)(const char*)>("getenv");
  return call(name);
}

bool stop_at(const char* call) {
  const char* asked = real_getenv("DRAGTRACE_STOP_AT");
  return asked != nullptr && std::strcmp(asked, call) == 0;
}

}  // namespace

extern "C" char* getenv(const char* name) {
  if (std::strcmp(name, "DISPLAY") == 0 && stop_at("getenv DISPLAY")) raise(SIGINT);
  return real_getenv(name);
}

extern "C" int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                           const posix_spawnattr_t* attributes, char* const argv[],
                           char* const envp[]) {
  if (stop_at("posix_spawn")) raise(SIGINT);
  static const auto call = real<decltype(&posix_spawn)>("posix_spawn");
  return call(pid, path, actions, attributes, argv, envp);
}

extern "C" int connect(int fd, const sockaddr* address, socklen_t length) {
  if (stop_at("connect")) raise(SIGINT);
  static const auto call = real<decltype(&connect)>("connect");
  return call(fd, address, length);
}
