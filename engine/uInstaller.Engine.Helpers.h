// Utility functions of the engine that actions use.
#pragma once

#include <cstdint>
#include <string>

// Serves the calling thread's pending window messages in steps of 10 ms, AMilliseconds / 10
// times.
void Pause(uint32_t AMilliseconds);
// Deletes an existing file; one that cannot be deleted is moved to the temporary folder
// and deleted at the next restart. Reports nothing. The file of the program that waits for
// this process (SetWaitingProgramFile) is not deleted now but noted for later.
void SafeDeleteFile(const std::u16string& AFileName);

// The program file of a process that waits for this one to hand over its result (the
// uninstaller in the installation folder, which runs while its copy removes the
// installation). A running program's file cannot be deleted: a removal that comes to it
// leaves it to DeleteWaitingProgramFile, after that process has ended. Empty: none.
void SetWaitingProgramFile(const std::u16string& AFileName);
// Whether a removal came to the waiting program's file since it was set.
bool WaitingProgramFileDeletionRequested();
// Deletes the waiting program's file when a removal asked for it, trying again for up to
// ATimeOut ms (a program's file stays locked for a moment after its process has ended),
// then removes its folder if that is left empty and is neither a link nor a protected
// folder. True when nothing of it is left to delete.
bool DeleteWaitingProgramFile(uint32_t ATimeOut);
// Schedules the file for deletion at the next restart; the outcome is ignored.
void DeleteFileOnRestart(const std::u16string& AFileName);
// How long ExecuteAndWait waits for a program's end before the run goes on without it.
constexpr uint32_t DefaultExecuteWaitTime = 120000;

// Starts the command line hidden and waits for the process's end (after its input-idle
// state, at most 5 s for that), then 500 ms more. A failure to start is not reported. A
// program that has not ended ATimeOut ms after its start is left running, and the run goes
// on with an error line naming it and the time. On the worker thread the waits are in
// slices: once the run is cancelled nothing is started, and a wait under way is given up
// with ERunCancelled.
void ExecuteAndWait(const std::u16string& ACommandLine, uint32_t ATimeOut = DefaultExecuteWaitTime);
// True when the folder exists.
bool DirectoryExists(const std::u16string& APath);
bool FileExists(const std::u16string& AFileName);
