// CSetting's recording passwords and the remembered one in "authz.dat":
// magic 0x99776655, 0, the length L, 0 (four little-endian 32-bit words),
// then, when a password is remembered, the 40-byte entry whose first L bytes
// are increased by the bytes of the scrambling key.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/core/setting.h"
#include "base/utility.h"

namespace {

constexpr uint32_t kMagic = 0x99776655;
constexpr size_t kHeaderBytes = 16;
constexpr size_t kEntryBytes = sizeof(PasswordEntry);
// The key's value when the configuration does not name one; the shipped
// "Player.ini" holds the same text.
constexpr char kDefaultScrambleKey[] = "T4rnV!ew-aUthz#Key.7q2Lm9Xc3Rb8Hs5Wd1Pz0";
static_assert(sizeof(kDefaultScrambleKey) - 1 == kEntryBytes);

void PutWord(unsigned char* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t GetWord(const unsigned char* at) {
  return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

bool ReadAll(int fd, unsigned char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, data + done, size - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes data to a new file beside path and renames it over path, so that
// a reader never sees half a file.
bool ReplaceFile(const std::string& path, const unsigned char* data, size_t size) {
  std::string temp = path + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0600) == 0 && write(fd, data, size) == static_cast<ssize_t>(size) &&
            fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace

std::string CSetting::ScrambleKey() const {
  std::string key = ReadString("PASSWORD", "SCRAMBLE", kDefaultScrambleKey);
  key.resize(kEntryBytes, '\0');
  return key;
}

void CSetting::LoadSavedPassword() {
  authzPath_ = folders_.data + "authz.dat";
  if (!FitsPathBuffer(authzPath_)) {
    authzPath_.clear();
    return;
  }
  const int fd = open(authzPath_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  unsigned char data[kHeaderBytes + kEntryBytes];
  const bool complete = ReadAll(fd, data, sizeof data);
  close(fd);
  const uint32_t length = GetWord(data + 8);
  // A length above the entry's size never comes from this program.
  if (!complete || GetWord(data) != kMagic || length > kEntryBytes) return;
  const std::string key = ScrambleKey();
  for (uint32_t i = 0; i < length; ++i) data[kHeaderBytes + i] -= key[i];
  savedPasswordFlag_ = 1;
  std::memcpy(savedPassword_.text, data + kHeaderBytes, kEntryBytes);
  ReloadPasswordList();
}

bool CSetting::StoreSavedPassword() const {
  if (authzPath_.empty() || !CreatePrivateFolder(folders_.data)) return false;
  unsigned char data[kHeaderBytes + kEntryBytes] = {};
  PutWord(data, kMagic);
  if (!savedPasswordFlag_) return ReplaceFile(authzPath_, data, kHeaderBytes);
  const size_t length = strnlen(savedPassword_.text, kEntryBytes);
  PutWord(data + 8, static_cast<uint32_t>(length));
  std::memcpy(data + kHeaderBytes, savedPassword_.text, kEntryBytes);
  const std::string key = ScrambleKey();
  for (size_t i = 0; i < length; ++i) data[kHeaderBytes + i] += key[i];
  return ReplaceFile(authzPath_, data, sizeof data);
}

int CSetting::GetSavePassword() const { return ReadInt("PASSWORD", "SAVE", 1); }

void CSetting::SetSavePassword(int flag) { WriteInt("PASSWORD", "SAVE", flag); }

bool CSetting::AddPassword(const PasswordEntry& entry, bool keep) {
  {
    const std::lock_guard<std::mutex> hold(passwordsLock_);
    passwords_.push_back(entry);
  }
  if (!keep) return true;
  savedPasswordFlag_ = 1;
  savedPassword_ = entry;
  if (StoreSavedPassword()) return true;
  DebugTrace("CSetting: the remembered password could not be saved in %s", authzPath_.c_str());
  return false;
}

bool CSetting::ClearSavedPassword() {
  const int32_t flag = savedPasswordFlag_;
  const PasswordEntry entry = savedPassword_;
  savedPasswordFlag_ = 0;
  savedPassword_ = PasswordEntry{};
  if (StoreSavedPassword()) {
    ReloadPasswordList();
    return true;
  }
  // The file still holds the password, and the next start reads it: this
  // run keeps it too, so that the settings box still offers to clear it.
  savedPasswordFlag_ = flag;
  savedPassword_ = entry;
  DebugTrace("CSetting: the remembered password could not be cleared in %s", authzPath_.c_str());
  return false;
}

void CSetting::ReloadPasswordList() {
  const std::lock_guard<std::mutex> hold(passwordsLock_);
  passwords_.clear();
  if (savedPasswordFlag_) passwords_.push_back(savedPassword_);
}

std::vector<PasswordEntry> CSetting::GetPasswordList() const {
  const std::lock_guard<std::mutex> hold(passwordsLock_);
  return passwords_;
}
