/*
 * Keeps the accounts in the key store and a copy of them in accounts_, which is what logins are
 * checked against. Changes go to the store first and reach the map only when that succeeded, so a
 * failed write or delete leaves the map as it was. The session fields are separate: SetCurrentUser
 * fills them as told, and VerifyCurrentUser marks them checked after a successful CheckLogin.
 */
#include "app/core/user_mgr.h"

#include <vector>

#include "app/core/password_hash.h"
#include "app/core/setting.h"
#include "base/auto_lock.h"

namespace {

constexpr platform::Hive kHive = platform::Hive::kLocalMachine;
constexpr char kUsersKey[] = "Software\\Brevand\\";
constexpr char kAuthKey[] = "Software\\Brevand\\Auth";
constexpr char kAuthValue[] = "Authentication";
constexpr size_t kValueBytes = 512;

// Values beyond the old 512-byte read buffer were never read.
bool FitsValueBuffer(const std::string& value) { return value.size() * 2 <= kValueBytes; }

}  // namespace

CUserMgr* CUserMgr::GetInstance() {
  static CUserMgr instance(platform::KeyStore(),
                           [] { return CSetting::GetInstance()->GetAdminPassword(); });
  return &instance;
}

CUserMgr::CUserMgr(platform::KeyStore store, std::function<std::string()> adminPassword)
    : adminPassword_(std::move(adminPassword)), store_(std::move(store)) {
  LoadUsers();
}

void CUserMgr::LoadUsers() {
  CAutoLock hold(&lock_);
  std::vector<std::pair<std::string, std::string>> values;
  if (!store_.ListStrings(kHive, kUsersKey, values)) return;
  for (auto& [name, stored] : values) {
    // Entries are added or overwritten but not cleared first, and overlong values are skipped.
    if (FitsValueBuffer(stored)) accounts_[name] = std::move(stored);
  }
}

bool CUserMgr::IsLoginRequired() const {
  uint32_t value = 1;
  // A switch that cannot be read counts as on; only a stored 0 turns the login off.
  return !store_.GetDword(kHive, kAuthKey, kAuthValue, value) || value != 0;
}

bool CUserMgr::SetLoginRequired(bool on) {
  return store_.SetDword(kHive, kAuthKey, kAuthValue, on ? 1 : 0);
}

bool CUserMgr::ReadPassword(const std::string& user, std::string& stored) const {
  std::string value;
  if (!store_.GetString(kHive, kUsersKey, user, value) || !FitsValueBuffer(value)) return false;
  stored = std::move(value);
  return true;
}

bool CUserMgr::WritePassword(const std::string& password, const std::string& user) {
  const std::string hash = HashPassword(password);
  if (hash.empty() || user.empty()) return false;
  return store_.SetString(kHive, kUsersKey, user, hash);
}

bool CUserMgr::DeletePassword(const std::string& user) {
  std::string stored;
  // Reading first makes a missing or overlong value report false without a delete.
  return ReadPassword(user, stored) && store_.DeleteValue(kHive, kUsersKey, user);
}

bool CUserMgr::Matches(const std::string& password, const std::string& stored) const {
  return IsPasswordHash(stored) ? VerifyPasswordHash(password, stored) : stored == password;
}

bool CUserMgr::CheckLogin(const std::string& user, const std::string& password) {
  const auto found = accounts_.find(user);
  if (found == accounts_.end()) {
    // The built-in password is consulted only while the name has no account. Once AddUser has
    // stored one, that account's own password decides.
    if (!IsBuiltInAdmin(user, password)) return false;
    AddUser(user, password);
    return true;
  }
  if (!Matches(password, found->second)) return false;
  if (!IsPasswordHash(found->second)) AddUser(user, password);
  return true;
}

bool CUserMgr::AddUser(const std::string& user, const std::string& password) {
  if (!WritePassword(password, user)) return false;
  std::string stored;
  // Reads the value back so that the map holds the very hash that was stored, salt included, and
  // not one computed a second time.
  if (!ReadPassword(user, stored)) return false;
  accounts_[user] = stored;
  return true;
}

bool CUserMgr::DeleteUser(const std::string& user) {
  if (!DeletePassword(user)) return false;
  accounts_.erase(user);
  return true;
}

std::map<std::string, std::string> CUserMgr::GetUsers() { return accounts_; }

void CUserMgr::SetCurrentUser(const std::string& user, const std::string& password, bool checked) {
  currentUser_ = user;
  currentPassword_ = password;
  checked_ = checked;
}

bool CUserMgr::VerifyCurrentUser(const std::string& password) {
  // A failed check returns before the session fields are touched, so an earlier checked state
  // stays.
  if (currentUser_.empty() || !CheckLogin(currentUser_, password)) return false;
  currentPassword_ = password;
  checked_ = true;
  return true;
}

bool CUserMgr::IsBuiltInAdmin(const std::string& user, const std::string& password) const {
  return IsAdminName(user) && password == adminPassword_();
}
