#!/usr/bin/env bash
# Writes the manual page of dorv-admin from the tool's own --help texts, so the
# page lists exactly the commands and options of the build it comes with.
#   bash manpage.sh ADMIN_EXECUTABLE VERSION OUTPUT   (OUTPUT.gz: compressed)
# A command whose --help fails stops the build rather than leaving a hole.
set -euo pipefail
shopt -s inherit_errexit
admin="$1"
version="$2"
out="$3"
trap 'rm -f "$out.tmp"' EXIT

# The help of "dorv-admin ARGS...", its usage line naming the tool and the command
# (the option parser writes the path it was started by, without the command).
help_of() {
  local text
  text="$("$admin" "$@" --help)"
  printf '%s\n' "${text//"Usage: $admin"/"Usage: dorv-admin $*"}"
}

# The command names listed in the "Commands:" block of a help text.
commands_in() {
  local on=0 line
  while IFS= read -r line; do
    if [[ $line == Commands:* ]]; then on=1; continue; fi
    ((on)) || continue
    [[ -z $line ]] && break
    if [[ $line =~ ^\ \ ([a-z][a-z-]*)(\ |$) ]]; then echo "${BASH_REMATCH[1]}"; fi
  done
}

# A help text as a no-fill roff block: backslashes and minus signs escaped, and
# no line may start a request.
verbatim() {
  echo '.nf'
  sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
  echo '.fi'
}

date="$(date -u -d "@${SOURCE_DATE_EPOCH:-$(date +%s)}" +%Y-%m-%d)"
top="$("$admin" --help)"
{
  echo ".TH DORV\\-ADMIN 1 \"$date\" \"dorv $version\" \"User Commands\""
  echo '.SH NAME'
  echo 'dorv\-admin \- administer a Dorv timesheet database from the command line'
  echo '.SH SYNOPSIS'
  echo '.B dorv\-admin'
  echo '\fICOMMAND\fR [\fB\-\-database\fR \fISTORE\fR] [\fIoptions\fR]'
  echo '.SH DESCRIPTION'
  printf '%s\n' "$top" | sed '1{/^Usage:/d}' | sed '/./,$!d' | verbatim
  echo '.SH COMMANDS'
  while read -r command; do
    sub="$(help_of "$command")"
    echo ".SS \"dorv\\-admin $command\""
    printf '%s\n' "$sub" | verbatim
    while read -r subcommand; do
      echo ".SS \"dorv\\-admin $command $subcommand\""
      help_of "$command" "$subcommand" | verbatim
    done < <(printf '%s\n' "$sub" | commands_in)
  done < <(printf '%s\n' "$top" | commands_in)
  cat <<'ROFF'
.SH ENVIRONMENT
.TP
.B DORV_DATABASE
The store when no \fB\-\-database\fR is given: a SQLite file or a
\%\fBpostgresql://\fR URL.
.TP
.B DORV_DB_PASSWORD
The password of a PostgreSQL store; keep it out of the URL so that it never
shows in a process list.
.SH EXIT STATUS
0 on success, 1 when the command failed, 2 for a usage error.
ROFF
} > "$out.tmp"
if [[ $out == *.gz ]]; then
  gzip -9 -n -c "$out.tmp" > "$out"
else
  mv "$out.tmp" "$out"
fi
