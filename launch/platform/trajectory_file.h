// The trajectory file as a run takes it in a shared folder: not through a
// link that another user planted, not while another run writes it, and
// emptied only once it is this run's; and, at the end, whether another
// process emptied, shortened or replaced it while the run wrote.
#pragma once

#include <string>

namespace launch {

struct FileOpening {
  int error = 0;        // errno, when the system refused the open
  std::string refused;  // why the file was left alone, for a message
  // What must stay open while the run writes (it holds the file for the
  // run), or -1.
  int keeper = -1;
  bool opened() const { return error == 0 && refused.empty(); }
};

// Opens name (in the working folder) for writing, takes it for this run,
// empties it and makes it standard output (descriptor 1, so that the
// standard output stream writes to it). Unless it is opened, name, what it
// leads to and standard output are left as they were.
FileOpening open_for_this_run(const char* name);

// Lets the file go for other runs, once standard output is closed.
void let_go(int keeper);

// What name is now, against the file standard output writes to.
struct FileNow {
  bool same_file = true;  // name still leads to it
  long long size = -1;    // its size, or -1 if it is not a regular file
};
FileNow file_now(const char* name);

}  // namespace launch
