// Exceptions and string conversions shared by every layer.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

// The root of every exception the system raises. The message is UTF-16, as users read it.
class Exception : public std::exception {
public:
  explicit Exception(std::u16string AMessage);
  const std::u16string& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FWhat.c_str(); }

private:
  std::u16string FMessage;
  std::string FWhat;  // UTF-8 copy for std::exception
};

// A failure reported by the operating system; Code is the system's error number.
class EOSError : public Exception {
public:
  EOSError(std::u16string AMessage, uint32_t ACode) : Exception(std::move(AMessage)), FCode(ACode) {}
  uint32_t Code() const noexcept { return FCode; }

private:
  uint32_t FCode;
};

class EStreamError : public Exception {
public:
  using Exception::Exception;
};

// "Stream read error": fewer bytes were available than a reader required.
class EReadError : public EStreamError {
public:
  EReadError();
};

// "Stream write error": the destination stored fewer bytes than it was given.
class EWriteError : public EStreamError {
public:
  EWriteError();
};

// A file could not be opened or created; the message names the file and the reason.
class EFOpenError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

// A resource of a module that is not there; the message names the resource and its type.
class EResNotFound : public EStreamError {
public:
  using EStreamError::EStreamError;
};

// Text that should hold a number or a date does not convert; the message quotes the text.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

// An operation the object cannot carry out in its state or for that argument.
class EInvalidOperation : public Exception {
public:
  using Exception::Exception;
};

std::u16string Utf8ToU16(const std::string& AText);
std::string U16ToUtf8(const std::u16string& AText);
std::u16string IntToStr(int64_t AValue);
