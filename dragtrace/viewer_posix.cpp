#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

#include <cstring>

#include "viewer.h"

extern char** environ;

namespace dragtrace {

namespace {

// Every standard stream of the viewer on /dev/null: it must neither read
// the console nor write into it, nor inherit the closed standard output.
void null_standard_streams(posix_spawn_file_actions_t& actions) {
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
}

// A session of its own, so that Ctrl-C in the console or closing the
// terminal does not take the viewer down with this program; and SIGPIPE and
// SIGXFSZ at their default actions, which this program ignores and exec
// would hand on.
void own_session(posix_spawnattr_t& attributes) {
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t ignored_here;
  sigemptyset(&ignored_here);
  sigaddset(&ignored_here, SIGPIPE);
  sigaddset(&ignored_here, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &ignored_here);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

}  // namespace

// One program, one try: the run looks at the stop after it.
ViewerStart start_viewer(const char* path, const launch::StopFlag&) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  null_standard_streams(actions);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  own_session(attributes);

  // The path itself, no shell: no character of it is interpreted.
  char* const argv[] = {const_cast<char*>(path), nullptr};
  pid_t viewer = 0;
  const int error = posix_spawn(&viewer, path, &actions, &attributes, argv, environ);

  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return {false, std::strerror(error)};
  return {true, {}};
}

}  // namespace dragtrace
