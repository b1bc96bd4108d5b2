/*
 * Hashes a stream with MD5 through the CryptoAPI: a verification context, a hash object, the data
 * read in 64 KiB blocks until a read returns nothing, and the 16-byte digest turned into
 * hexadecimal text. Every failing call raises EOSError with the system's error code and text.
 */
#include "ZEL.Utils.MD5.h"

#include "ZEL.Classes.Streams.h"
#include "ZEL.Win32.h"

#include <wincrypt.h>

#include <memory>

namespace {

struct TCryptProviderTraits {
  using Type = HCRYPTPROV;
  static constexpr Type Invalid() noexcept { return 0; }
  static void Close(Type AProvider) noexcept { ::CryptReleaseContext(AProvider, 0); }
};
using TZELCryptProvider = TZELUniqueHandle<TCryptProviderTraits>;
using TZELCryptHash = TZELUniqueHandle<TZELHandleTraits<HCRYPTHASH, ::CryptDestroyHash>>;

[[noreturn]] void RaiseCryptError(const char16_t* AWhat) {
  // The code is read before the message is built, as building it could change the last error.
  const DWORD code = ::GetLastError();
  throw EOSError(std::u16string(u"MD5: ") + AWhat + u" failed: " + SysErrorMessage(code), code);
}

}  // namespace

std::u16string CalcStreamMD5(TStream& AStream) {
  TZELCryptProvider provider;
  // A verification context: no key container is needed to hash.
  if (!::CryptAcquireContextW(provider.Put(), nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
    RaiseCryptError(u"CryptAcquireContext");

  TZELCryptHash hash;
  if (!::CryptCreateHash(provider.Get(), CALG_MD5, 0, 0, hash.Put())) RaiseCryptError(u"CryptCreateHash");

  constexpr int64_t kBlock = 1 << 16;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kBlock]);
  for (;;) {
    const int64_t n = AStream.Read(buffer.get(), kBlock);
    // A read of zero or less ends the hashing, so the digest covers the bytes from the current
    // position to the end.
    if (n <= 0) break;
    if (!::CryptHashData(hash.Get(), buffer.get(), static_cast<DWORD>(n), 0)) RaiseCryptError(u"CryptHashData");
  }

  BYTE digest[16];
  DWORD length = sizeof digest;
  // The length must come back as 16, the size of an MD5 digest.
  if (!::CryptGetHashParam(hash.Get(), HP_HASHVAL, digest, &length, 0) || length != sizeof digest)
    RaiseCryptError(u"CryptGetHashParam");
  static const char16_t kDigits[] = u"0123456789abcdef";
  std::u16string text;
  // Each byte gives two digits, high nibble first: 0x3A becomes "3a".
  for (const BYTE b : digest) {
    text += kDigits[b >> 4];
    text += kDigits[b & 0xF];
  }
  return text;
}
