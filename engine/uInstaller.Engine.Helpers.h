// Utility functions of the engine that actions use.
#pragma once

#include <cstdint>
#include <string>

// Serves the calling thread's pending window messages in steps of 10 ms, AMilliseconds / 10
// times.
void Pause(uint32_t AMilliseconds);
// Deletes an existing file; one that cannot be deleted is moved to the temporary folder
// and deleted at the next restart. Reports nothing.
void SafeDeleteFile(const std::u16string& AFileName);
// Schedules the file for deletion at the next restart; the outcome is ignored.
void DeleteFileOnRestart(const std::u16string& AFileName);
// Starts the command line hidden and waits for the process's end (after its input-idle
// state, at most 5 s for that), then 500 ms more. A failure to start is not reported.
void ExecuteAndWait(const std::u16string& ACommandLine);
// True when the folder exists.
bool DirectoryExists(const std::u16string& APath);
bool FileExists(const std::u16string& AFileName);
