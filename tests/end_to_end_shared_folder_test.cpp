// myfile.txt in a folder that others share: a second run while one writes
// it, another process that empties or replaces it during a run, and a
// symbolic link planted in its place.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "end_to_end.h"
#include "process_state.h"

namespace {

namespace fs = std::filesystem;
using namespace end_to_end;

RunOptions without_viewer() {
  RunOptions options;
  options.arguments = {"--no-viewer"};
  return options;
}

// A dragtrace run that writes its trace into a FIFO of 1 MiB that nobody
// reads until during() has been done: the run then blocks mid-flight, with
// records in myfile.txt and the file held. The launch writes 1.2 MB of
// records and 5 MB of trace.
struct Held {
  Ran run;
  std::string trace;
  std::string file_while_held;  // myfile.txt as during() found it
  pid_t program = 0;
};

Held run_holding_the_file(const ScratchDir& dir, const std::function<void()>& during) {
  Held held;
  const fs::path fifo = dir / "trace";
  if (mkfifo(fifo.c_str(), 0600) != 0) return held;
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  if (reader < 0 || fcntl(reader, F_SETPIPE_SZ, 1 << 20) < 0) return held;
  std::thread reading;
  RunOptions options = without_viewer();
  options.error_to = fifo.string();
  // The late reader of the test's own pipe, which the trace does not use,
  // serves as the moment's hook.
  options.error_reader = testing_support::ErrorReader::reads_late;
  options.error_read_when = [&](pid_t program, const Outcome&) {
    if (!testing_support::blocked_writing(program, 2)) return false;
    held.program = program;
    held.file_while_held = read_file(dir / "myfile.txt");
    during();
    reading = std::thread([&] {
      fcntl(reader, F_SETFL, 0);
      char chunk[1 << 16];
      for (ssize_t got; (got = read(reader, chunk, sizeof chunk)) > 0;) {
        held.trace.append(chunk, static_cast<std::size_t>(got));
      }
    });
    return true;
  };
  held.run = run(dragtrace, "0 0 10 2e-5 45 0.1 1\n", dir, options);
  if (reading.joinable()) reading.join();
  close(reader);
  return held;
}

// The second run, of either program, stops before it touches the file and
// names the run that holds it; the first writes every record.
TEST(BothPrograms, ASecondRunInTheFolderIsRefused) {
  const Expected e = drag_model(0, 0, 10, 2e-5, 45, 0.1, 1);
  ScratchDir dir;
  Ran second[2];
  std::string after_second;
  const Held first = run_holding_the_file(dir, [&] {
    second[0] = run(dragtrace, "0 0 10 0.1 45 0.1 1\n", dir, without_viewer());
    second[1] = run(arctrace, "0 0 10 0.5 45\n", dir);
    after_second = read_file(dir / "myfile.txt");
  });
  ASSERT_NE(first.program, 0) << "the first run never held the file";
  ASSERT_FALSE(first.file_while_held.empty());
  EXPECT_TRUE(after_second == first.file_while_held) << "the second runs touched the file";
  for (const std::string* program : {&dragtrace, &arctrace}) {
    const Ran& r = second[program == &arctrace];
    EXPECT_EQ(r.outcome.status, 1) << name_of(program);
    EXPECT_EQ(r.outcome.err, name_of(program) +
                                 ": myfile.txt is being written by another run (process " +
                                 std::to_string(first.program) +
                                 "); try again once it has ended, or run in another folder\n");
  }
  // Compared whole, not shown: megabytes.
  EXPECT_EQ(first.run.outcome.status, 0);
  EXPECT_TRUE(first.run.file == e.file) << "the first run's file is not the model's";
  EXPECT_TRUE(first.trace == e.err) << "the first run's trace is not the model's";
}

// Another process changes the file while the run writes: the run ends in
// failure and says what it found. The run has written the whole model
// file; what another process left of the part written so far, and what it
// added, give what the file holds.
TEST(Dragtrace, AFileChangedByAnotherProcessIsTold) {
  const Expected e = drag_model(0, 0, 10, 2e-5, 45, 0.1, 1);
  const std::string written = std::to_string(e.file.size());
  const std::string by_another = "0.000000 0.000000 \n";
  struct Case {
    const char* change;
    std::function<void(const ScratchDir&)> make;
    // What the file holds besides the records written after the change,
    // or -1: the message says the file is no longer the one written.
    std::function<long long(const std::string& held)> kept;
  };
  const Case cases[] = {
      {"emptied", [](const ScratchDir& d) { truncate((d / "myfile.txt").c_str(), 0); },
       [](const std::string&) { return 0LL; }},
      {"shortened", [](const ScratchDir& d) { truncate((d / "myfile.txt").c_str(), 1000); },
       [](const std::string&) { return 1000LL; }},
      {"rewritten by another program",
       [&](const ScratchDir& d) { write_file(d / "myfile.txt", by_another); },
       [&](const std::string&) { return static_cast<long long>(by_another.size()); }},
      {"added to",
       [&](const ScratchDir& d) {
         std::FILE* file = std::fopen((d / "myfile.txt").c_str(), "a");
         std::fputs(by_another.c_str(), file);
         std::fclose(file);
       },
       [&](const std::string& held) {
         return static_cast<long long>(held.size() + by_another.size());
       }},
      {"replaced",
       [&](const ScratchDir& d) {
         write_file(d / "other", by_another);
         fs::rename(d / "other", d / "myfile.txt");
       },
       [](const std::string&) { return -1LL; }},
      {"moved away", [](const ScratchDir& d) { fs::rename(d / "myfile.txt", d / "moved"); },
       [](const std::string&) { return -1LL; }},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const Held held = run_holding_the_file(dir, [&] { c.make(dir); });
    ASSERT_NE(held.program, 0) << c.change;
    const long long kept = c.kept(held.file_while_held);
    std::string found;
    if (kept < 0) {
      found = "myfile.txt is no longer the file this run wrote: another process replaced, moved "
              "or removed it during the run";
    } else {
      const long long size =
          kept + static_cast<long long>(e.file.size() - held.file_while_held.size());
      const bool shorter = size < static_cast<long long>(e.file.size());
      found = "myfile.txt holds " + std::to_string(size) + " bytes, " +
              (shorter ? "fewer" : "more") + " than the " + written +
              " this run wrote: another process " +
              (shorter ? "emptied or shortened it" : "wrote to it") + " during the run";
    }
    EXPECT_EQ(held.run.outcome.status, 1) << c.change;
    const std::string trace = before_message(held.trace, "dragtrace: " + found + "\n");
    EXPECT_TRUE(trace == e.err) << c.change << ": the trace is not the model's";
  }
}

// A user the system does not know, for the run, and two more as owners.
constexpr uid_t runner = 40001;
constexpr uid_t someone = 40002;
constexpr uid_t folder_owner = 40003;
constexpr uid_t nobody = 65534;  // Debian's "nobody"

// Runs program as runner, through setpriv.
Outcome run_as_runner(const std::string& program, const std::string& input,
                      const fs::path& cwd) {
  RunOptions options;
  options.arguments = {"--reuid=" + std::to_string(runner), "--regid=" + std::to_string(runner),
                       "--clear-groups", program};
  if (&program == &dragtrace) options.arguments.push_back("--no-viewer");
  return testing_support::run_program("/usr/bin/setpriv", input, cwd, options);
}

// How myfile.txt leads into another folder: a link there, or a link of
// the runner's own to a link in the folder ("hop") or through a folder
// that is a link ("way/"), which another user may have planted.
enum class Way { link, through_a_link, through_a_folder_link };

// myfile.txt, a link into another folder, is followed only if it, and
// every link it leads through, belongs to the user who runs the program or
// to the owner of the folder that holds it. Links are made as root and
// given to their owners with lchown; the folders are open to all, without
// the sticky bit, where the kernel's own protection does not look.
TEST(BothPrograms, ALinkOfAnotherUserIsNotFollowed) {
  if (geteuid() != 0) {
    if (testing_support::under_ci()) FAIL() << "needs root, to give links to other users";
    GTEST_SKIP() << "needs root, to give links to other users";
  }
  const std::string drag_file = drag_model(0, 0, 10, 0.1, 45, 0.1, 1).file;
  const std::string arc_file = arc_model(0, 0, 10, 0.5, 45);
  struct Case {
    const std::string* program;
    uid_t link_owner;
    uid_t folder;
    const char* owner_named;  // in the refusal; nullptr: followed
    bool sticky = false;      // a shared folder as /tmp is
    Way way = Way::link;      // link_owner's link is the one on the way
  };
  const Case cases[] = {
      {&dragtrace, nobody, 0, "nobody"},
      {&arctrace, nobody, 0, "nobody"},
      {&dragtrace, someone, folder_owner, "user 40002"},
      {&dragtrace, runner, 0, nullptr},
      {&dragtrace, folder_owner, folder_owner, nullptr},
      {&arctrace, folder_owner, folder_owner, nullptr},
      {&dragtrace, someone, 0, "user 40002", true},
      {&dragtrace, runner, 0, nullptr, true},
      {&dragtrace, nobody, 0, "nobody", false, Way::through_a_link},
      {&arctrace, someone, folder_owner, "user 40002", false, Way::through_a_folder_link},
      {&dragtrace, someone, 0, "user 40002", true, Way::through_a_folder_link},
      {&dragtrace, folder_owner, folder_owner, nullptr, false, Way::through_a_link},
      {&arctrace, runner, 0, nullptr, false, Way::through_a_folder_link},
  };
  for (const Case& c : cases) {
    const bool drag = c.program == &dragtrace;
    const std::string shown = name_of(c.program) + ", link of " + std::to_string(c.link_owner) +
                              " in a " + (c.sticky ? "sticky " : "") + "folder of " +
                              std::to_string(c.folder) + ", way " +
                              std::to_string(static_cast<int>(c.way));
    ScratchDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    fs::create_directory(dir / "class");
    fs::create_directory(dir / "target");
    write_file(dir / "target" / "notes.txt", "notes\n");
    fs::permissions(dir / "class",
                    c.sticky ? fs::perms::all | fs::perms::sticky_bit : fs::perms::all);
    fs::permissions(dir / "target", fs::perms::all);
    fs::permissions(dir / "target" / "notes.txt",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                        fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    ASSERT_EQ(chown((dir / "class").c_str(), c.folder, c.folder), 0);
    // The link on the way, and what it leads to.
    const char* const on_the_way = c.way == Way::link                 ? "myfile.txt"
                                   : c.way == Way::through_a_link     ? "hop"
                                                                      : "way";
    const char* const target =
        c.way == Way::through_a_folder_link ? "../target" : "../target/notes.txt";
    fs::create_symlink(target, dir / "class" / on_the_way);
    ASSERT_EQ(lchown((dir / "class" / on_the_way).c_str(), c.link_owner, c.link_owner), 0);
    if (c.way != Way::link) {
      fs::create_symlink(c.way == Way::through_a_link ? "hop" : "way/notes.txt",
                         dir / "class" / "myfile.txt");
      ASSERT_EQ(lchown((dir / "class" / "myfile.txt").c_str(), runner, runner), 0);
    }

    const Outcome r = run_as_runner(*c.program, drag ? "0 0 10 0.1 45 0.1 1\n" : "0 0 10 0.5 45\n",
                                    dir / "class");
    const std::string notes = read_file(dir / "target" / "notes.txt");
    if (c.owner_named == nullptr) {
      EXPECT_EQ(r.status, 0) << shown << "\n" << r.err;
      EXPECT_EQ(notes, drag ? drag_file : arc_file) << shown;
    } else {
      EXPECT_EQ(r.status, 1) << shown;
      EXPECT_EQ(notes, "notes\n") << shown;
      const std::string link = c.way == Way::link
                                   ? std::string("myfile.txt is a symbolic link to ")
                                   : "myfile.txt leads through " + std::string(on_the_way) +
                                         ", a symbolic link to ";
      const std::string message =
          name_of(c.program) + ": " + link + target + " that belongs to " + c.owner_named +
          ", neither you nor the owner of " + (c.way == Way::link ? "this" : "its") +
          " folder: not followed; remove it, or run in another folder\n";
      EXPECT_EQ(r.err, message) << shown;
    }
    EXPECT_TRUE(fs::is_symlink(dir / "class" / "myfile.txt")) << shown;
  }
}

// A folder the user may not write in: the system's reason, not that of a
// look at the name afterwards.
TEST(BothPrograms, AFolderTheUserMayNotWriteInIsToldWithItsReason) {
  if (geteuid() != 0) {
    if (testing_support::under_ci()) FAIL() << "needs root, to run as another user";
    GTEST_SKIP() << "needs root, to run as another user";
  }
  for (const std::string* program : {&dragtrace, &arctrace}) {
    ScratchDir dir;
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    const Outcome r = run_as_runner(*program, "0 0 10 0.5 45 0.1 1\n", dir.path());
    EXPECT_EQ(r.status, 1) << name_of(program);
    EXPECT_EQ(r.err, name_of(program) + ": cannot write myfile.txt: Permission denied\n");
    EXPECT_FALSE(fs::exists(dir / "myfile.txt"));
  }
}

// The user's own links are followed, to a file that is there and to one
// that the run creates.
TEST(BothPrograms, ALinkOfTheUsersOwnIsFollowed) {
  const std::string drag_file = drag_model(0, 0, 10, 0.1, 45, 0.1, 1).file;
  for (const bool target_there : {true, false}) {
    ScratchDir dir;
    fs::create_directory(dir / "kept");
    if (target_there) write_file(dir / "kept" / "flight.txt", "old\n");
    fs::create_symlink("kept/flight.txt", dir / "myfile.txt");
    const Ran r = run(dragtrace, "0 0 10 0.1 45 0.1 1\n", dir, without_viewer());
    EXPECT_EQ(r.outcome.status, 0) << r.outcome.err;
    EXPECT_EQ(read_file(dir / "kept" / "flight.txt"), drag_file) << target_there;
  }
  // /dev/stdout leads to one of the process's own links in /proc, which
  // names a pipe, not a path: the records go down the program's output.
  ScratchDir dir;
  fs::create_symlink("/dev/stdout", dir / "myfile.txt");
  const Ran r = run(dragtrace, "0 0 10 0.1 45 0.1 1\n", dir, without_viewer());
  EXPECT_EQ(r.outcome.status, 0) << r.outcome.err;
  EXPECT_TRUE(r.outcome.out.ends_with(drag_file)) << r.outcome.out;
}

}  // namespace
