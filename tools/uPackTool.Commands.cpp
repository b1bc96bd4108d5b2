/*
 * Carries out the tool's commands and is its entry point. RunPackTool parses the arguments, hands
 * the options to one Run function, and turns the failures it catches into stderr messages with
 * exit code 1 (2 for usage errors). Create gathers sources from a folder or a list file, and
 * WritePackage checks every name with CheckSources before the builder opens any file. Extract
 * first checks every selected member's name, clashes and byte range, and only then creates
 * anything, streaming each member through WriteMember into a canonical target folder. Progress
 * shares stderr with messages, so each command calls Finish before printing its result.
 */
#include "uPackTool.Commands.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

#include "uInstaller.Package.h"
#include "uPackTool.Names.h"
#include "uPackTool.Sources.h"
#include "uPackTool.Verify.h"

namespace fs = std::filesystem;

namespace {

// Quotes the name in its DisplayName form, so control characters in a member name reach messages
// as '?'.
std::u16string Quoted(const std::u16string& AName) {
  std::u16string text(1, u'"');
  text += DisplayName(AName);
  text += u'"';
  return text;
}

// Only exactly 1 takes the singular: "1 member", "0 members", "3 members".
std::u16string Plural(int64_t ACount, const char16_t* AWord) {
  return IntToStr(ACount) + u" " + AWord + (ACount == 1 ? u"" : u"s");
}

// A source whose Origin differs from its path text came from a list file. If such a source cannot
// be opened, the origin goes in front of the open error's message. Without an origin the open
// error is passed on unchanged, for RunPackTool's EFOpenError branch. Any other failure becomes
// EPackToolError naming the path, with the origin first when there is one.
void AddSource(TORVUPackageBuilder& ABuilder, const TPackSource& ASource) {
  const std::u16string path = PathText(ASource.Path);
  // Messages name the file, and the list line that named it.
  const bool listed = ASource.Origin != path;
  try {
    ABuilder.AddFile(path, ASource.Name);
  } catch (const EFOpenError& e) {
    if (!listed) throw;
    throw EPackToolError(ASource.Origin + u": " + e.Message());
  } catch (const Exception& e) {
    throw EPackToolError((listed ? ASource.Origin + u": " : std::u16string()) + path + u": " + e.Message());
  }
}

// Never returns: puts the path's text in front of the problem and throws it as EPackToolError.
[[noreturn]] void FailPath(const fs::path& APath, const std::u16string& AProblem) {
  throw EPackToolError(PathText(APath) + u": " + AProblem);
}

// Writes one member below the target folder, which must stay its ancestor even where a
// folder on the way is a symbolic link.
void WriteMember(const TORVUPackageReader& AReader, const TORVUPackageFileTableItem& AItem, const fs::path& ATarget) {
  fs::path dest = ATarget;
  // Splitting on both separators and joining with the native one puts "Data\\x" and "Data/x" at
  // the same place on every platform.
  for (const auto& component : MemberNameComponents(AItem.Name())) dest /= ToPath(component);
  const fs::path parent = dest.parent_path();
  std::error_code ec;
  // The parents are created first because canonical needs an existing path. Canonicalizing
  // resolves every symbolic link on the way, so a folder that links out of ATarget yields a real
  // path outside it and the member is refused. This holds only because ATarget is itself
  // canonical, as RunExtract passes it.
  fs::create_directories(parent, ec);
  if (ec) FailPath(parent, u"cannot create the folder: " + Utf8ToU16(ec.message()));
  const fs::path real = fs::canonical(parent, ec);
  if (ec || !PathIsInside(real, ATarget))
    throw EPackToolError(u"member " + Quoted(AItem.Name()) + u" refused: the folder " + PathText(parent) +
                         u" leads outside the target folder");
  // A link in the target folder is replaced, never written through.
  if (fs::is_symlink(fs::symlink_status(dest, ec)) && !fs::remove(dest, ec))
    FailPath(dest, u"cannot replace the symbolic link: " + Utf8ToU16(ec.message()));
  TZELFileStream file(PathText(dest), TZELFileStream::TFileAccess::Create);
  // Block by block from the body, which may be a temporary file: no member is held whole.
  const std::unique_ptr<TStream> member = AReader.OpenMember(AItem);
  // Exactly FileSize bytes are copied, in blocks of at most 1 MiB: a 2.5 MiB member takes reads of
  // 1, 1 and 0.5 MiB. Only write failures are rewrapped with the destination's path; read failures
  // reach RunPackTool unchanged.
  constexpr int64_t kBlock = 1 << 20;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kBlock]);
  for (int64_t left = AItem.FileSize(); left > 0;) {
    const int64_t n = std::min(left, kBlock);
    member->ReadBuffer(buffer.get(), n);
    try {
      file.WriteBuffer(buffer.get(), n);
    } catch (const EWriteError& e) {
      FailPath(dest, e.Message());
    }
    left -= n;
  }
}

}  // namespace

// Works in two passes: first each name alone, in order, throwing on the first one that is too long
// or refused; then the clashes between names. names keeps the order of ASources, so clash indices
// index ASources directly. Only the first clash is reported: "Data\\a.txt" then "data/A.TXT" is a
// same-name clash, "Data" then "Data\\x" a file-and-folder one.
void CheckSources(const std::vector<TPackSource>& ASources) {
  std::vector<std::u16string> names;
  for (const auto& source : ASources) {
    if (source.Name.size() > ORVUPackageMaxNameLength)
      throw EPackToolError(source.Origin + u": the member name is longer than " +
                           IntToStr(ORVUPackageMaxNameLength) + u" UTF-16 code units");
    const std::u16string reason = CheckMemberName(source.Name);
    if (!reason.empty())
      throw EPackToolError(source.Origin + u": member name " + Quoted(source.Name) + u" refused: " + reason);
    names.push_back(source.Name);
  }
  for (const auto& clash : FindMemberNameClashes(names)) {
    const TPackSource& first = ASources[clash.First];
    const TPackSource& second = ASources[clash.Second];
    throw EPackToolError(second.Origin + u": member " + Quoted(second.Name) +
                         (clash.SameName ? u" has the same name, ignoring case, as " : u" and ") +
                         Quoted(first.Name) + u" (" + first.Origin + u")" +
                         (clash.SameName ? u"" : u" would be a file and a folder of the same name"));
  }
}

// Step is reported before each file, with i files done, so the line runs from 0/10 to 9/10 while
// adding. MemberBytes is read from the builder before Commit. A failure to create the package
// keeps its own message; other Commit failures are prefixed with the package name. A size that
// cannot be read back becomes -1 rather than a failure, since the package has already been
// written.
TPackResult WritePackage(const std::u16string& APackage, const std::vector<TPackSource>& ASources, int32_t ABuildCode,
                         TPackToolProgress* AProgress) {
  CheckSources(ASources);
  TORVUPackageBuilder builder(APackage, ABuildCode);
  const auto count = static_cast<int64_t>(ASources.size());
  for (int64_t i = 0; i < count; ++i) {
    if (AProgress) AProgress->Step(u"adding files", i, count);
    AddSource(builder, ASources[static_cast<size_t>(i)]);
  }
  TPackResult result;
  result.Members = count;
  result.MemberBytes = builder.BodySize();
  if (AProgress) AProgress->Stage(u"compressing " + FormatByteSize(result.MemberBytes));
  try {
    builder.Commit();
  } catch (const EFCreateError&) {
    throw;
  } catch (const Exception& e) {
    throw EPackToolError(APackage + u": " + e.Message());
  }
  std::error_code ec;
  result.PackedBytes = static_cast<int64_t>(fs::file_size(ToPath(APackage), ec));
  if (ec) result.PackedBytes = -1;
  return result;
}

int RunCreate(const TPackToolOptions& AOptions, TPackToolConsole& AConsole) {
  const fs::path out = ToPath(AOptions.Package);
  std::vector<TPackSource> sources;
  if (AOptions.ListFile.empty()) {
    sources = CollectFolder(ToPath(AOptions.Folder), out);
  } else {
    const fs::path list = ToPath(AOptions.ListFile);
    // List entries are resolved against --base, or else against the list's own folder. A bare
    // "files.txt" has an empty parent, so "." stands in.
    fs::path base = AOptions.BaseFolder.empty() ? list.parent_path() : ToPath(AOptions.BaseFolder);
    if (base.empty()) base = ".";
    sources = ReadListFile(list, base);
  }
  TPackToolProgress progress(AConsole, AOptions.Progress);
  const TPackResult result = WritePackage(AOptions.Package, sources, AOptions.BuildCode, &progress);
  // Clears the terminal progress line before the summary goes to stdout.
  progress.Finish();
  AConsole.Out(AOptions.Package + u": " + Plural(result.Members, u"member") + u", " + IntToStr(result.MemberBytes) +
               u" bytes, packed into " + IntToStr(result.PackedBytes) + u" bytes\n");
  return 0;
}

int RunList(const TPackToolOptions& AOptions, TPackToolConsole& AConsole) {
  TORVUPackageReader reader(AOptions.Package, AOptions.BuildCode);
  const TORVUPackageFileTable& table = reader.Table();
  // Sizes are summed with an overflow check; on overflow the total line shows "(too large)"
  // instead of a number.
  int64_t total = 0;
  bool overflow = false;
  for (int i = 0; i < table.Count(); ++i)
    overflow |= __builtin_add_overflow(total, table.GetItem(i).FileSize(), &total);
  // The column is as wide as the total's digits, and at least 4, so every size right-aligns under
  // it: sizes 7 and 12345 give width 5 and "    7".
  const size_t width = std::max<size_t>(IntToStr(total).size(), 4);
  auto padded = [width](int64_t AValue) {
    std::u16string text = IntToStr(AValue);
    return std::u16string(width > text.size() ? width - text.size() : 0, u' ') + text;
  };
  std::u16string text;
  for (int i = 0; i < table.Count(); ++i) {
    const TORVUPackageFileTableItem& item = table.GetItem(i);
    text += padded(item.FileSize()) + u"  " + DisplayName(item.Name()) + u"\n";
  }
  text += (overflow ? std::u16string(u"(too large)") : padded(total)) + u"  total, " +
          Plural(table.Count(), u"member") + u"\n";
  AConsole.Out(text);
  return 0;
}

int RunExtract(const TPackToolOptions& AOptions, TPackToolConsole& AConsole) {
  TORVUPackageReader reader(AOptions.Package, AOptions.BuildCode);
  const std::u16string prefix = u"orvu-pack: " + AOptions.Package + u": ";
  // selected holds pointers into the reader's table, valid while reader lives. Unknown names are
  // collected rather than thrown, so one run reports all of them; a name given twice is selected
  // once.
  std::vector<TORVUPackageFileTableItem*> selected;
  std::vector<std::u16string> problems;
  if (AOptions.Members.empty()) {
    for (int i = 0; i < reader.Table().Count(); ++i) selected.push_back(&reader.Table().GetItem(i));
  } else {
    for (const auto& name : AOptions.Members) {
      TORVUPackageFileTableItem* item = nullptr;
      if (!reader.Find(name, item))
        problems.push_back(u"member " + Quoted(name) + u" is not in the package");
      else if (std::find(selected.begin(), selected.end(), item) == selected.end())
        selected.push_back(item);
    }
  }

  // The reader refuses names used twice; what is left are names that differ only in their
  // separators ("Data/x" and "Data\\x"), which lookups tell apart but which name one file:
  // the first is written, the later one left out.
  std::vector<std::u16string> names;
  for (const auto* item : selected) names.push_back(item->Name());
  std::vector<bool> skipped(selected.size());
  for (const auto& clash : FindMemberNameClashes(names)) {
    if (clash.SameName) {
      skipped[clash.Second] = true;
      AConsole.Err(prefix + u"skipping member " + Quoted(names[clash.Second]) + u": it names the same file as " +
                   Quoted(names[clash.First]) + u"\n");
    } else {
      problems.push_back(u"members " + Quoted(names[clash.First]) + u" and " + Quoted(names[clash.Second]) +
                         u" would be a file and a folder of the same name");
    }
  }
  const int64_t bodySize = reader.Body().Size();
  for (size_t i = 0; i < selected.size(); ++i) {
    if (skipped[i]) continue;
    const std::u16string reason = CheckMemberName(names[i]);
    if (!reason.empty()) problems.push_back(u"member " + Quoted(names[i]) + u" refused: " + reason);
    // The range check never computes offset + size, so it cannot overflow: with a body of 100,
    // offset 90 and size 20, the member is refused because 20 > 100 - 90.
    const int64_t offset = selected[i]->FileOffset(), size = selected[i]->FileSize();
    if (offset < 0 || size < 0 || offset > bodySize || size > bodySize - offset)
      problems.push_back(u"member " + Quoted(names[i]) + u" refused: its bytes lie outside the package body");
  }
  // Any problem ends the command before the target folder is even created, so nothing is written.
  if (!problems.empty()) {
    for (const auto& problem : problems) AConsole.Err(prefix + problem + u"\n");
    AConsole.Err(u"orvu-pack: nothing extracted\n");
    return 1;
  }

  const fs::path targetPath = ToPath(AOptions.OutputFolder);
  std::error_code ec;
  fs::create_directories(targetPath, ec);
  if (ec) FailPath(targetPath, u"cannot create the folder: " + Utf8ToU16(ec.message()));
  // The target is canonicalized because WriteMember compares canonical parent folders against it
  // component by component.
  const fs::path target = fs::canonical(targetPath, ec);
  if (ec) FailPath(targetPath, Utf8ToU16(ec.message()));

  TPackToolProgress progress(AConsole, AOptions.Progress);
  int64_t written = 0, bytes = 0;
  for (size_t i = 0; i < selected.size(); ++i) {
    // Step runs for skipped members too, so the count stays in line with selected.size().
    progress.Step(u"extracting", static_cast<int64_t>(i), static_cast<int64_t>(selected.size()));
    if (skipped[i]) continue;
    WriteMember(reader, *selected[i], target);
    ++written;
    bytes += selected[i]->FileSize();
  }
  progress.Finish();
  AConsole.Out(u"extracted " + Plural(written, u"member") + u" (" + IntToStr(bytes) + u" bytes) into " +
               AOptions.OutputFolder + u"\n");
  return 0;
}

int RunVerify(const TPackToolOptions& AOptions, TPackToolConsole& AConsole) {
  TZELFileStream file(AOptions.Package, TZELFileStream::TFileAccess::OpenRead);
  TPackToolProgress progress(AConsole, AOptions.Progress);
  progress.Stage(u"unpacking");
  // CheckPackage works on the plain file stream and returns its problems as a list; each problem
  // gets its own line and the exit code is 1.
  const TPackageCheck check = CheckPackage(file, AOptions.BuildCode);
  progress.Finish();
  if (!check.Problems.empty()) {
    for (const auto& problem : check.Problems)
      AConsole.Err(u"orvu-pack: " + AOptions.Package + u": " + problem + u"\n");
    return 1;
  }
  AConsole.Out(AOptions.Package + u": OK, " + Plural(check.MemberCount, u"member") + u", " +
               IntToStr(check.BodySize) + u" bytes unpacked, build code " + FormatBuildCode(AOptions.BuildCode) +
               u"\n");
  return 0;
}

int RunPackTool(const std::vector<std::u16string>& AArguments, TPackToolConsole& AConsole) {
  TPackToolOptions options;
  try {
    options = ParsePackToolArguments(AArguments);
  } catch (const EPackToolUsage& e) {
    AConsole.Err(u"orvu-pack: " + e.Message() + u"\nTry 'orvu-pack --help'.\n");
    return 2;
  }
  // Built after parsing, for messages that do not name the package themselves. EPackToolError,
  // open errors and create errors are printed without it.
  const std::u16string package = u"orvu-pack: " + options.Package + u": ";
  // EPackToolError must stay above Exception, and bad_alloc above std::exception, or the general
  // branches would catch them first.
  try {
    switch (options.Command) {
      case TPackCommand::Help: AConsole.Out(PackToolHelpText()); return 0;
      case TPackCommand::Create: return RunCreate(options, AConsole);
      case TPackCommand::List: return RunList(options, AConsole);
      case TPackCommand::Extract: return RunExtract(options, AConsole);
      case TPackCommand::Verify: return RunVerify(options, AConsole);
    }
  } catch (const EPackToolError& e) {
    AConsole.Err(u"orvu-pack: " + e.Message() + u"\n");
  } catch (const EORVUPackageReaderError& e) {
    AConsole.Err(package + e.Message() +
                 u" (damaged, made with another build code, or holding member names the setup program refuses;"
                 u" verify tells more)\n");
  } catch (const EFOpenError& e) {
    AConsole.Err(u"orvu-pack: " + e.Message() + u"\n");
  } catch (const EFCreateError& e) {
    AConsole.Err(u"orvu-pack: " + e.Message() + u"\n");
  } catch (const Exception& e) {
    AConsole.Err(package + e.Message() + u"\n");
  } catch (const std::bad_alloc&) {
    AConsole.Err(package + u"out of memory\n");
  } catch (const std::exception& e) {
    AConsole.Err(package + Utf8ToU16(e.what()) + u"\n");
  }
  // Reached only after a caught failure, since every command case returns.
  return 1;
}
