# project_version: the version in the root CMakeLists.txt's project(), the one place it is kept.
# Source it; `repo` is the repository's root.
project_version() {
  sed -n 's/^project(game_client VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$repo/CMakeLists.txt"
}
