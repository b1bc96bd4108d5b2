// The run's log file, asked for with /LOG[=FILE]: what a run did, for the administrator
// who deployed it. UTF-8 lines, each with the local time and the process; appended to
// what is there (the uninstaller's copy in the temporary folder writes to the log of the
// uninstaller that started it). Writing the log never fails a run: a log that cannot be
// written is given up silently.
#pragma once

#include <string>

// The switch that asks for the log; the copy of the uninstaller gets it with the file.
inline constexpr const char16_t* RunLogSwitch = u"LOG";

// Reads /LOG from ACommandLine, ending the log of a run started before (tests run several
// in one process); without the switch nothing is logged. With a FILE, the log goes there (relative to the current
// folder); without, it goes to the temporary folder under a name chosen when the product is
// known (NameRunLogAfterProduct) or, failing that, when the log is first written after the
// run has ended. Lines written before the file is chosen are kept and written first.
void StartRunLog(const std::u16string& ACommandLine);
// Chooses "<AProductName> <yyyy-mm-dd hh-mm-ss>.log" in the temporary folder for a log
// asked for without a FILE; does nothing otherwise.
void NameRunLogAfterProduct(const std::u16string& AProductName) noexcept;
// Whether /LOG was given.
bool RunLogActive() noexcept;
// The log's full path once chosen (to hand on to the uninstaller's copy), else empty.
std::u16string RunLogFileName();
// Appends AText as one line (each of its lines, when it has several); any thread.
void RunLog(const std::u16string& AText) noexcept;
// Writes what is kept and closes the file: the end of the process's log.
void FinishRunLog() noexcept;
