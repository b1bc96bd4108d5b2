// MD5 (RFC 1321) of a stream, for comparing a packaged file with a file in place.
// Windows only: the system's cryptography provider computes the digest.
#pragma once

#include <string>

class TStream;

// The digest of the bytes from the stream's position to its end, as 32 lower-case
// hexadecimal digits; leaves the stream at its end. Raises EOSError when the system's
// provider fails.
std::u16string CalcStreamMD5(TStream& AStream);
