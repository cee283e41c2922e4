/*
 * Supplies the Windows lines help() puts after the myfile.txt description.
 */
#include "help.h"

namespace arctrace {

const char* const label_help =
    R"(                  a word in Russian (code page 1251); each run replaces the
                  file.
)";

}  // namespace arctrace
