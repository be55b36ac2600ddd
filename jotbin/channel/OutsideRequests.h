#pragma once

#include "jotbin/channel/CommandLine.h"
#include "jotbin/channel/Channel.h"

#include <optional>

// What a start of the program does before, or instead of, running Jotbin
// itself: the help and the version, a field printed, the command handed to
// the running Jotbin, or, for --copy with none running, the Jotbin that
// keeps the field on the clipboard started. The exit status when the start
// is done with that; nullopt when this start is to run Jotbin. Nothing of the
// windowing system is asked for: a script's request costs a small multiple
// of a plain program's start.
std::optional<int> AnswerWithoutWindows(int argc, char *argv[], const CommandLine &line);

// The request a command line makes of the running Jotbin; a start without a
// command asks it to show its window.
Channel::Request RequestFor(const CommandLine &line);

// Says on standard error what a user of the command line should know.
void SayOnCommandLine(const QString &what);

// Says on standard error why the command failed; the exit status to give.
int FailCommand(const QString &why);
