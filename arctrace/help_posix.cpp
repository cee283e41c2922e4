/*
 * Supplies the POSIX lines help() puts after the myfile.txt description.
 */
#include "help.h"

namespace arctrace {

const char* const label_help =
    R"(                  a word in Windows-1251 (iconv -f CP1251 myfile.txt shows
                  it); each run replaces the file.
)";

}  // namespace arctrace
