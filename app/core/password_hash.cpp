/*
 * Hashes passwords through libcrypt and verifies one by hashing it again under the stored text's
 * settings. Text without the prefix never verifies.
 */
#include "app/core/password_hash.h"

#include <crypt.h>

#include <cstring>
#include <memory>

namespace {

constexpr char kPrefix[] = "$y$";

bool SameText(const std::string& a, const char* b) {
  const size_t size = std::strlen(b);
  if (a.size() != size) return false;
  unsigned char difference = 0;
  // Gathers the differences of all bytes without stopping early, so the time taken does not show
  // where the texts part.
  for (size_t i = 0; i < size; ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace

std::string HashPassword(const std::string& password) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  // A null random source asks libcrypt for the system's own randomness.
  if (!crypt_gensalt_rn(kPrefix, 0, nullptr, 0, salt, sizeof salt)) return {};
  auto data = std::make_unique<crypt_data>();
  const char* hash = crypt_r(password.c_str(), salt, data.get());
  // libcrypt reports failure as null or as text starting with '*', which must not be stored.
  if (!hash || hash[0] == '*') return {};
  return hash;
}

bool IsPasswordHash(const std::string& stored) { return stored.rfind(kPrefix, 0) == 0; }

bool VerifyPasswordHash(const std::string& password, const std::string& stored) {
  if (!IsPasswordHash(stored)) return false;
  auto data = std::make_unique<crypt_data>();
  // The stored hash serves as the salt argument, because it carries its own salt and cost.
  const char* hash = crypt_r(password.c_str(), stored.c_str(), data.get());
  return hash && hash[0] != '*' && SameText(stored, hash);
}
