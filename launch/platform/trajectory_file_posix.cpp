#include <fcntl.h>
#include <linux/magic.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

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

// A link is followed as the kernel's protected links judge one in a
// sticky folder, here in every folder: when it belongs to the user running
// the program or to the owner of the folder that holds it. Another user's
// link could send the records into any file this user may write, and so
// could one further on the way: a link that myfile.txt leads to, or a
// folder on the way that is a link.
bool may_follow(const struct stat& link, const struct stat& folder) {
  return link.st_uid == geteuid() || folder.st_uid == link.st_uid;
}

bool on_proc(int folder) {
  struct statfs where {};
  return fstatfs(folder, &where) == 0 && where.f_type == PROC_SUPER_MAGIC;
}

bool is_link(const char* name) {
  struct stat link {};
  return lstat(name, &link) == 0 && S_ISLNK(link.st_mode);
}

bool same_file(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// A descriptor of the walk below, closed when it goes.
class Held {
 public:
  explicit Held(int fd) : fd_(fd) {}
  ~Held() { reset(-1); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// More links than this on one way make a loop, as the kernel counts them.
constexpr int links_max = 40;

// Puts the parts of path on the stack of parts still to walk, its first on
// top. A path that ends in "/" must lead to a folder: "." is its last part.
void push_parts(std::vector<std::string>& parts, const std::string& path) {
  std::vector<std::string> in_order;
  for (std::size_t start = 0; start < path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) in_order.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  if (!path.empty() && path.back() == '/') in_order.emplace_back(".");
  parts.insert(parts.end(), in_order.rbegin(), in_order.rend());
}

std::string shown_in(const std::string& folder, const std::string& part) {
  if (folder.empty()) return part;
  return folder.back() == '/' ? folder + part : folder + "/" + part;
}

std::string changed_while_opened(const char* name) {
  return std::string(name) + " was changed while it was being opened: not written";
}

// The last part of the way, missing when it was looked at: created, and
// only if it is still missing.
FileOpening create_missing(const char* name, int folder, const std::string& part, int& fd) {
  fd = openat(folder, part.c_str(), write_flags | O_CREAT | O_EXCL | O_NOFOLLOW, new_file_mode);
  if (fd < 0) return errno == EEXIST ? refused(changed_while_opened(name)) : failed(errno);
  return {};
}

// The last part of the way, found as found: opened without following a
// link, and only if it is still what was found.
FileOpening open_found(const char* name, int folder, const std::string& part,
                       const struct stat& found, int& fd) {
  fd = openat(folder, part.c_str(), write_flags | O_NOFOLLOW);
  if (fd < 0) return errno == ELOOP ? refused(changed_while_opened(name)) : failed(errno);
  struct stat opened {};
  if (fstat(fd, &opened) == 0 && same_file(opened, found)) return {};
  close(fd);
  fd = -1;
  return refused(changed_while_opened(name));
}

// What the link read through the descriptor link leads to, or an errno.
int read_link(int link, std::string& target) {
  char text[4096];
  const ssize_t size = readlinkat(link, "", text, sizeof text);
  if (size < 0) return errno;
  if (size == 0 || static_cast<std::size_t>(size) == sizeof text) return ENAMETOOLONG;
  target.assign(text, static_cast<std::size_t>(size));
  return 0;
}

// The refusal of a link that may not be followed: myfile.txt itself (the
// first), or one further on the way, named as the way names it.
FileOpening link_refused(const char* name, bool first, const std::string& shown,
                         const std::string& target, uid_t owner) {
  std::string why = name;
  why += first ? " is a symbolic link to " : " leads through " + shown + ", a symbolic link to ";
  why += target;
  why += " that belongs to ";
  why += user_name(owner);
  why += first ? ", neither you nor the owner of this folder"
               : ", neither you nor the owner of its folder";
  why += ": not followed; remove it, or run in another folder";
  return refused(why);
}

// Opens the file the link name leads to, if every link on the way may be
// followed. The way is walked a part at a time from descriptors of the
// folders passed, each link read through a descriptor of that link, so that
// nothing swapped in meanwhile is followed; the file at the end is opened
// without following a link, and created only if it was missing.
FileOpening open_through_link(const char* name, int& fd) {
  Held folder(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return failed(errno);
  std::vector<std::string> parts;
  parts.emplace_back(name);
  std::string folder_shown;  // the folder of the next part, as the way names it
  for (int links = 0;;) {
    const std::string part = parts.back();
    parts.pop_back();
    Held found(openat(folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (found.get() < 0) {
      if (errno != ENOENT || !parts.empty()) return failed(errno);
      return create_missing(name, folder.get(), part, fd);
    }
    struct stat found_stat {};
    if (fstat(found.get(), &found_stat) != 0) return failed(errno);
    if (!S_ISLNK(found_stat.st_mode)) {
      if (parts.empty()) return open_found(name, folder.get(), part, found_stat, fd);
      folder.reset(found.release());
      folder_shown = shown_in(folder_shown, part);
      continue;
    }
    if (++links > links_max) return failed(ELOOP);
    std::string target;
    if (const int error = read_link(found.get(), target)) return failed(error);
    struct stat folder_stat {};
    if (fstat(folder.get(), &folder_stat) != 0) return failed(errno);
    if (!may_follow(found_stat, folder_stat)) {
      return link_refused(name, links == 1, shown_in(folder_shown, part), target,
                          found_stat.st_uid);
    }
    if (on_proc(folder.get())) {
      // A process's own links (/dev/stdout leads to /proc/self/fd/1) name
      // no path to walk ("pipe:[…]"): the kernel follows them.
      if (parts.empty()) {
        fd = openat(folder.get(), part.c_str(), write_flags);
        return fd < 0 ? failed(errno) : FileOpening{};
      }
      folder.reset(openat(folder.get(), part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (folder.get() < 0) return failed(errno);
      folder_shown = shown_in(folder_shown, part);
      continue;
    }
    if (target.front() == '/') {
      folder.reset(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (folder.get() < 0) return failed(errno);
      folder_shown.assign(1, '/');  // not = "/": GCC 12 then warns of an overlap (-Wrestrict)
    }
    push_parts(parts, target);
  }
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
  // Kept before a look at the name can overwrite it.
  const int error = errno;
  if (fd < 0 && (error == ELOOP || (error == EACCES && is_link(name)))) {
    FileOpening through_link = open_through_link(name, fd);
    if (!through_link.opened()) return through_link;
  }
  if (fd < 0) return failed(error);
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
