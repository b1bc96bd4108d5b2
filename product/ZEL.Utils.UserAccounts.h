// The accounts of the machine that have a profile folder, with their application-data
// folders.
#pragma once

#include <memory>
#include <string>

#include "ZEL.Classes.h"

class TZELUserAccountInfo : public TZELUnknownObject {
public:
  // Both paths get a trailing backslash when they lack one.
  TZELUserAccountInfo(std::u16string AName, std::u16string ADisplayName, std::u16string AProfilePath,
                      std::u16string APathAppData);

  // The full name, or the logon name when the account has none.
  const std::u16string& DisplayName() const noexcept { return FDisplayName.empty() ? FName : FDisplayName; }
  const std::u16string& Name() const noexcept { return FName; }
  const std::u16string& PathAppData() const noexcept { return FPathAppData; }
  const std::u16string& PathProfile() const noexcept { return FPathProfile; }
  // Same logon name and same profile folder, compared exactly.
  bool Equals(const TZELUserAccountInfo* AObj) const noexcept;

private:
  std::u16string FDisplayName;
  std::u16string FName;
  std::u16string FPathAppData;
  std::u16string FPathProfile;
};

class TZELUserAccountInfoList : public TZELObjectList<TZELUserAccountInfo> {
public:
  TZELUserAccountInfoList() : TZELObjectList<TZELUserAccountInfo>(true) {}
  // Stores AInfo unless an equal account is already listed; the stored item or nullptr.
  TZELUserAccountInfo* Add(std::unique_ptr<TZELUserAccountInfo> AInfo);
};

// How an application-data folder splits around the account name: C:\Users\Bob\AppData\Roaming\ (a folder)
// with the name Bob gives the root C:\Users\ and the tail \AppData\Roaming\ .
struct TZELProfileSplit {
  bool Found = false;
  std::u16string Root;
  std::u16string Tail;
};
TZELProfileSplit SplitProfilePath(const std::u16string& APathAppData, const std::u16string& AName);

// The local accounts with a profile folder, then the current account (always present);
// the caller owns the list.
std::unique_ptr<TZELUserAccountInfoList> EnumerateUserAccounts();
