/*
 * Lists the machine's accounts with their profile and application-data folders by reshaping the
 * current user's AppData path. SplitProfilePath cuts that path around the logon name.
 * EnumerateUserAccounts then rebuilds Root + user + Tail for every local account whose profile
 * folder exists, and adds the current account last. The list's Add drops an account equal to one
 * already stored, so the current account appears once.
 */
#include "ZEL.Utils.UserAccounts.h"

#include <windows.h>
#include <lm.h>
#include <shlobj.h>

#include "ZEL.Utils.Shell.h"
#include "ZEL.Win32.h"

namespace {

std::u16string WithBackslash(std::u16string APath) {
  // An empty path stays empty rather than becoming a lone backslash.
  if (!APath.empty() && APath.back() != u'\\') APath.push_back(u'\\');
  return APath;
}

bool FolderExists(const std::u16string& APath) {
  const DWORD attributes = ::GetFileAttributesW(WStr(LongPathName(APath)));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::u16string CurrentUserName() {
  wchar_t buffer[128] = {};
  DWORD size = 128;
  return ::GetUserNameW(buffer, &size) ? U16(buffer) : std::u16string();
}

}  // namespace

TZELUserAccountInfo::TZELUserAccountInfo(std::u16string AName, std::u16string ADisplayName,
                                         std::u16string AProfilePath, std::u16string APathAppData)
    : FDisplayName(std::move(ADisplayName)),
      FName(std::move(AName)),
      FPathAppData(WithBackslash(std::move(APathAppData))),
      FPathProfile(WithBackslash(std::move(AProfilePath))) {}

bool TZELUserAccountInfo::Equals(const TZELUserAccountInfo* AObj) const noexcept {
  // A null argument is never equal. The display name and AppData path take no part in the
  // comparison.
  return AObj && AObj->FName == FName && AObj->FPathProfile == FPathProfile;
}

// This is a linear scan over the stored items. On a duplicate the unique_ptr parameter is
// destroyed here, so the rejected object is freed.
TZELUserAccountInfo* TZELUserAccountInfoList::Add(std::unique_ptr<TZELUserAccountInfo> AInfo) {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->Equals(AInfo.get())) return nullptr;
  return TZELObjectList<TZELUserAccountInfo>::Add(std::move(AInfo));
}

TZELProfileSplit SplitProfilePath(const std::u16string& APathAppData, const std::u16string& AName) {
  TZELProfileSplit split;
  if (AName.empty()) return split;
  // Only the first occurrence counts. For example, "C:\Users\Bob\AppData\Roaming\" with "Bob"
  // finds "\Bob\" at p = 8, giving Root = substr(0, 9) = "C:\Users\" and Tail = substr(12) =
  // "\AppData\Roaming\".
  const size_t p = APathAppData.find(u"\\" + AName + u"\\");
  if (p == std::u16string::npos) return split;
  split.Found = true;
  split.Root = APathAppData.substr(0, p + 1);
  split.Tail = APathAppData.substr(p + 1 + AName.size());
  return split;
}

std::unique_ptr<TZELUserAccountInfoList> EnumerateUserAccounts() {
  auto list = std::make_unique<TZELUserAccountInfoList>();
  const std::u16string name = CurrentUserName();
  const std::u16string appData = GetSpecialFolderPath(CSIDL_APPDATA);
  const TZELProfileSplit split = SplitProfilePath(appData, name);
  if (!split.Found) {
    // The profile folder is not named after the logon name: the current account alone,
    // with the folders the shell reports for it.
    list->Add(std::make_unique<TZELUserAccountInfo>(name, u"", GetSpecialFolderPath(CSIDL_PROFILE), appData));
    return list;
  }
  LPBYTE buffer = nullptr;
  DWORD read = 0, total = 0;
  // This is one call at level 10, limited to normal accounts. The loop covers the read entries
  // this call returns.
  const NET_API_STATUS status =
      ::NetUserEnum(nullptr, 10, FILTER_NORMAL_ACCOUNT, &buffer, 65535, &read, &total, nullptr);
  if (status == NERR_Success && buffer) {
    const auto* users = reinterpret_cast<const USER_INFO_10*>(buffer);
    for (DWORD i = 0; i < read; ++i) {
      const std::u16string user = U16(users[i].usri10_name);
      const std::u16string profile = split.Root + user;
      // Accounts with an empty name, or without a folder under the same root, are skipped.
      if (user.empty() || !FolderExists(profile)) continue;
      list->Add(std::make_unique<TZELUserAccountInfo>(user, U16(users[i].usri10_full_name), profile,
                                                       split.Root + user + split.Tail));
    }
  }
  if (buffer) ::NetApiBufferFree(buffer);
  // This is built the same way as the enumerated entries. If NetUserEnum already gave this name
  // with the same spelling, Add rejects this copy. If the case differs, both entries stay, since
  // Equals compares exactly.
  list->Add(std::make_unique<TZELUserAccountInfo>(name, u"", split.Root + name, split.Root + name + split.Tail));
  return list;
}
