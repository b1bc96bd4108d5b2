#!/bin/sh
# Runs a link command with SOURCE_DATE_EPOCH set: the linker writes that time into a Windows
# program's header instead of the time of the link, and 0 when the variable is not set, so
# that the same sources give the same bytes whenever and wherever they are built.
#   link-with-source-date.sh COMMAND [ARGUMENTS...]
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-0}
export SOURCE_DATE_EPOCH
exec "$@"
