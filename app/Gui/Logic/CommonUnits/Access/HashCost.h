// Work factors of the hashes in the user password file. A hash may set how
// much work a check of it takes (bcrypt costs, "rounds=" of the SHA crypts,
// the memory-hard schemes' parameters); a check runs on the main thread, so
// a hash that asks for more than the bound of its scheme is not checked at
// all. A new hash keeps the work factor of the one it replaces.
#pragma once

#include <string>

namespace hashcost {

// True when a check of the hash stays within the bound of its scheme (or its
// scheme has no work factor). False when it asks for more, or its factor
// cannot be read; `what` then describes the factor for the log line.
bool WithinBound(const std::string& hash, std::string* what);

// The crypt setting (scheme, work factor, fresh random salt) of a new hash
// that replaces `current`: bcrypt, SHA-512 crypt, yescrypt, gost-yescrypt and
// scrypt keep their scheme, every weaker scheme (DES, MD5, SHA-256 crypt,
// "{SHA}" and the other legacy schemes) becomes SHA-512 crypt ("$6$"). The
// work factor is the current one ("rounds=" carried over from SHA-256 crypt
// too), never below the system crypt's default for the scheme and never
// above the bound. "" when no setting could be made.
std::string NewSetting(const std::string& current);

}  // namespace hashcost
