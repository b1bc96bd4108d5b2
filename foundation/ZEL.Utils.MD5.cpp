#include "ZEL.Utils.MD5.h"

#include "ZEL.Classes.Streams.h"
#include "ZEL.Win32.h"

#include <wincrypt.h>

#include <memory>

namespace {

void CryptReleaseContextNoThrow(HCRYPTPROV AProvider) noexcept { ::CryptReleaseContext(AProvider, 0); }
void CryptDestroyHashNoThrow(HCRYPTHASH AHash) noexcept { ::CryptDestroyHash(AHash); }

using TZELCryptProvider = TZELUniqueHandle<HCRYPTPROV, 0, CryptReleaseContextNoThrow>;
using TZELCryptHash = TZELUniqueHandle<HCRYPTHASH, 0, CryptDestroyHashNoThrow>;

[[noreturn]] void RaiseCryptError(const char16_t* AWhat) {
  const DWORD code = ::GetLastError();
  throw EOSError(std::u16string(u"MD5: ") + AWhat + u" failed: " + SysErrorMessage(code), code);
}

}  // namespace

std::u16string CalcStreamMD5(TStream& AStream) {
  HCRYPTPROV provider = 0;
  // A verification context: no key container is needed to hash.
  if (!::CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
    RaiseCryptError(u"CryptAcquireContext");
  const TZELCryptProvider ownedProvider(provider);

  HCRYPTHASH hash = 0;
  if (!::CryptCreateHash(provider, CALG_MD5, 0, 0, &hash)) RaiseCryptError(u"CryptCreateHash");
  const TZELCryptHash ownedHash(hash);

  constexpr int64_t kBlock = 1 << 16;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kBlock]);
  for (;;) {
    const int64_t n = AStream.Read(buffer.get(), kBlock);
    if (n <= 0) break;
    if (!::CryptHashData(hash, buffer.get(), static_cast<DWORD>(n), 0)) RaiseCryptError(u"CryptHashData");
  }

  BYTE digest[16];
  DWORD length = sizeof digest;
  if (!::CryptGetHashParam(hash, HP_HASHVAL, digest, &length, 0) || length != sizeof digest)
    RaiseCryptError(u"CryptGetHashParam");
  static const char16_t kDigits[] = u"0123456789abcdef";
  std::u16string text;
  for (const BYTE b : digest) {
    text += kDigits[b >> 4];
    text += kDigits[b & 0xF];
  }
  return text;
}
