/*
 * Builds the exception messages and converts between UTF-8 and UTF-16 through the shared UTF-8
 * helpers.
 */
#include "ZEL.SysUtils.h"

#include "ZEL.Utils.Utf8.h"

#include <utility>

Exception::Exception(std::u16string AMessage)
    : FMessage(std::move(AMessage)), FWhat(U16ToUtf8(FMessage)) {}

EReadError::EReadError() : EStreamError(u"Stream read error") {}
EWriteError::EWriteError() : EStreamError(u"Stream write error") {}

std::u16string Utf8ToU16(const std::string& AText) { return DecodeUtf8(AText); }

std::string U16ToUtf8(const std::u16string& AText) { return EncodeUtf8(AText); }

std::u16string IntToStr(int64_t AValue) {
  // Digits and the minus sign are ASCII, so widening each byte gives the same UTF-16 text.
  const std::string s = std::to_string(AValue);
  return std::u16string(s.begin(), s.end());
}
