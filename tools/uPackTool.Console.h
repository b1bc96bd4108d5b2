// How the package tool talks to its user: results on stdout, messages and progress on
// stderr, and the failure that ends a command.
#pragma once

#include <cstdint>
#include <string>

#include "ZEL.SysUtils.h"

// A command failed; the message names the file and the problem. The tool exits with 1.
class EPackToolError : public Exception {
public:
  using Exception::Exception;
};

class TPackToolConsole {
public:
  virtual ~TPackToolConsole() = default;
  virtual void Out(const std::u16string& AText) = 0;  // results (stdout), as they stand
  virtual void Err(const std::u16string& AText) = 0;  // messages and progress (stderr)
  virtual bool ErrIsTerminal() const = 0;
};

// The process's own stdout and stderr.
class TPackToolStdConsole : public TPackToolConsole {
public:
  void Out(const std::u16string& AText) override;
  void Err(const std::u16string& AText) override;
  bool ErrIsTerminal() const override;
};

// A progress line for long work. On a terminal it is one line, rewritten in place; when
// forced (--progress) onto anything else it is a new line at every tenth of the work.
// Otherwise it stays silent. Each line starts with the program's name.
class TPackToolProgress {
public:
  TPackToolProgress(TPackToolConsole& AConsole, bool AForced, std::u16string AProgram = u"orvu-pack");
  ~TPackToolProgress();
  TPackToolProgress(const TPackToolProgress&) = delete;
  TPackToolProgress& operator=(const TPackToolProgress&) = delete;

  // "adding files 40% (4/10)"
  void Step(const std::u16string& AWhat, int64_t ADone, int64_t ATotal);
  // A stage without steps: "compressing 52.3 MB".
  void Stage(const std::u16string& AText);
  // Clears the terminal line before other output.
  void Finish();

private:
  void Show(const std::u16string& AText);

  TPackToolConsole& FConsole;
  std::u16string FProgram;
  enum class TMode : uint8_t { Off, Terminal, Lines } FMode;
  std::u16string FLastWhat;
  int FLastTenth = -1;
  size_t FShownLength = 0;
};

// 52,345,678 bytes as "52.3 MB": one decimal, decimal units.
std::u16string FormatByteSize(int64_t ABytes);
