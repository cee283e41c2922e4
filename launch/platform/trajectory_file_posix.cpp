#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/trajectory_file.h"

namespace launch {
namespace {

constexpr int console_fd = 1;

// Appending: should another process empty the file during the run, the
// records after that do not land at the old offset behind a run of NUL
// bytes, and the file ends shorter than what was written, which the end of
// the run sees.
constexpr int write_flags = O_WRONLY | O_APPEND | O_CLOEXEC;
constexpr mode_t new_file_mode = 0666;  // less the umask, as any new file

FileOpening failed(int error) { return {error, {}, -1}; }
FileOpening refused(std::string why) { return {0, std::move(why), -1}; }

std::string user_name(uid_t uid) {
  passwd entry{};
  passwd* found = nullptr;
  char text[1024];
  if (getpwuid_r(uid, &entry, text, sizeof text, &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return "user " + std::to_string(uid);
}

std::string link_text(const char* name) {
  char text[4096];
  const ssize_t size = readlink(name, text, sizeof text);
  return size < 0 ? std::string("?") : std::string(text, static_cast<std::size_t>(size));
}

// A link is followed as the kernel's protected links judge one in a
// sticky folder, here in every folder: when it belongs to the user running
// the program or to the folder's owner. Another user's link could send the
// records into any file this user may write.
bool may_follow(const struct stat& link) {
  struct stat folder {};
  return link.st_uid == geteuid() || (stat(".", &folder) == 0 && folder.st_uid == link.st_uid);
}

bool is_link(const char* name) {
  struct stat link {};
  return lstat(name, &link) == 0 && S_ISLNK(link.st_mode);
}

bool same_file(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Opens the file the link name leads to, if the link may be followed. The
// link is looked at first; after the open, it must still be the same link
// and lead to the file opened, so that a link swapped in meanwhile is not
// written through. A missing target is created only if it was missing when
// the link was looked at.
FileOpening open_through_link(const char* name, int& fd) {
  struct stat link {};
  if (lstat(name, &link) != 0) return failed(errno);
  if (!S_ISLNK(link.st_mode)) return failed(ELOOP);
  if (!may_follow(link)) {
    return refused(std::string(name) + " is a symbolic link to " + link_text(name) +
                   " that belongs to " + user_name(link.st_uid) +
                   ", neither you nor the owner of this folder: not followed; remove it, or "
                   "run in another folder");
  }
  struct stat target {};
  const bool target_missing = stat(name, &target) != 0 && errno == ENOENT;
  fd = open(name, write_flags | (target_missing ? O_CREAT : 0), new_file_mode);
  if (fd < 0) return failed(errno);
  struct stat link_now {}, target_now {}, opened {};
  if (lstat(name, &link_now) == 0 && same_file(link_now, link) && link_now.st_uid == link.st_uid &&
      stat(name, &target_now) == 0 && fstat(fd, &opened) == 0 && same_file(target_now, opened)) {
    return {};
  }
  close(fd);
  fd = -1;
  return refused(std::string(name) + " was changed while it was being opened: not written");
}

// Takes a write lock on the whole file for this run; a refusal names the
// process that holds one. A file system without locks does not stop the
// run: the end of the run still looks at the file.
FileOpening lock_for_this_run(const char* name, int fd) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(fd, F_SETLK, &whole) == 0) return {};
    if (errno != EACCES && errno != EAGAIN) return {};
    struct flock holder {};
    holder.l_type = F_WRLCK;
    holder.l_whence = SEEK_SET;
    if (fcntl(fd, F_GETLK, &holder) != 0) break;
    if (holder.l_type == F_UNLCK) continue;  // let go meanwhile
    // A holder in another PID namespace (a container) has no number here.
    const std::string process =
        holder.l_pid > 0 ? " (process " + std::to_string(holder.l_pid) + ")" : "";
    return refused(std::string(name) + " is being written by another run" + process +
                   "; try again once it has ended, or run in another folder");
  }
  return refused(std::string(name) + " is being written by another run; try again once it "
                                     "has ended, or run in another folder");
}

// Looked at once the lock is held: a run that held it may have written
// meanwhile. A new file is not cut: ext4 writes a file back at its close
// once it has been cut to nothing, a cost that falls on the run.
bool empty_file(int fd) {
  struct stat now {};
  return fstat(fd, &now) == 0 && now.st_size == 0;
}

FileOpening take_opened(const char* name, int fd) {
  struct stat opened {};
  if (fstat(fd, &opened) != 0) return failed(errno);
  if (S_ISREG(opened.st_mode)) {
    FileOpening locked = lock_for_this_run(name, fd);
    if (!locked.opened()) return locked;
    if (!empty_file(fd) && ftruncate(fd, 0) != 0) return failed(errno);
  }
  if (fd == console_fd) return {};
  if (dup2(fd, console_fd) < 0) return failed(errno);
  // A lock is the process's and goes with the first descriptor of the file
  // closed: this one stays open for as long as the run writes.
  return {0, {}, fd};
}

}  // namespace

FileOpening open_for_this_run(const char* name) {
  // O_NOFOLLOW: a link is only followed once it has been looked at. In a
  // sticky folder the kernel refuses another user's link with EACCES
  // rather than ELOOP: it is looked at all the same, so that the refusal
  // names its owner.
  int fd = open(name, write_flags | O_CREAT | O_NOFOLLOW, new_file_mode);
  if (fd < 0 && (errno == ELOOP || (errno == EACCES && is_link(name)))) {
    FileOpening through_link = open_through_link(name, fd);
    if (!through_link.opened()) return through_link;
  }
  if (fd < 0) return failed(errno);
  FileOpening taken = take_opened(name, fd);
  if (!taken.opened()) close(fd);
  return taken;
}

void let_go(int keeper) {
  if (keeper >= 0) close(keeper);
}

FileNow file_now(const char* name) {
  struct stat opened {}, named {};
  if (fstat(console_fd, &opened) != 0) return {};
  const bool same = stat(name, &named) == 0 && same_file(named, opened);
  return {same, S_ISREG(opened.st_mode) ? static_cast<long long>(opened.st_size) : -1};
}

}  // namespace launch
