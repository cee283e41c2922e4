# Shared by the shell tests: a tool that is missing skips the test (status
# 77, which CTest shows as skipped) on a developer's machine, and fails it
# under CI, where .ci/run has installed it.
need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 && continue
    if [ "${CI:-}" = true ]; then
      echo "FAIL: $tool is missing" >&2
      exit 1
    fi
    echo "SKIP: needs $tool" >&2
    exit 77
  done
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

expect_equal() {  # what, expected, actual
  [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"
}

project_version() {  # source folder: the version its CMakeLists.txt gives the project
  sed -n 's/^project(dragtrace VERSION \([0-9.]*\) .*/\1/p' "$1/CMakeLists.txt"
}
