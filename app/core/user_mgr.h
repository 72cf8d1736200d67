// Local user accounts of the program, kept in the key store under
// HKEY_LOCAL_MACHINE "Software\Brevand\" (value name = user, data = a salted
// password hash), the built-in administrator "admin", the login switch
// ("Software\Brevand\Auth", value "Authentication"; missing means on) and
// the logged-in user.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "base/mutex_lock.h"
#include "platform/core/key_store.h"

class CUserMgr {
 public:
  static CUserMgr* GetInstance();

  // adminPassword gives the built-in administrator's password setting.
  CUserMgr(platform::KeyStore store, std::function<std::string()> adminPassword);
  virtual ~CUserMgr() = default;
  CUserMgr(const CUserMgr&) = delete;
  CUserMgr& operator=(const CUserMgr&) = delete;

  void LoadUsers();
  bool IsLoginRequired() const;
  bool SetLoginRequired(bool on);
  // The stored form of user's password.
  bool ReadPassword(const std::string& user, std::string& stored) const;
  // Stores a new salted hash of password.
  bool WritePassword(const std::string& password, const std::string& user);
  bool DeletePassword(const std::string& user);
  // True when the password fits the account, or the built-in administrator
  // logs in before an "admin" account exists (which creates it). A value
  // still in clear text from an older installation is accepted and
  // replaced by a hash.
  bool CheckLogin(const std::string& user, const std::string& password);
  bool AddUser(const std::string& user, const std::string& password);
  bool DeleteUser(const std::string& user);
  std::map<std::string, std::string> GetUsers();
  // checked: the password was verified by CheckLogin in this process. Only
  // a checked "admin" has the administrator's rights.
  void SetCurrentUser(const std::string& user, const std::string& password, bool checked);
  // Checks password against the current user's account and, when it fits,
  // marks the session as checked.
  bool VerifyCurrentUser(const std::string& password);
  std::string GetCurrentUserName() const { return currentUser_; }
  bool IsBuiltInAdmin(const std::string& user, const std::string& password) const;
  static bool IsAdminName(const std::string& user) { return user == "admin"; }
  bool IsCurrentUser(const std::string& user) const { return user == currentUser_; }
  bool IsCurrentUserAdmin() const { return checked_ && IsAdminName(currentUser_); }

 private:
  bool Matches(const std::string& password, const std::string& stored) const;

  CMutexLock lock_;
  std::map<std::string, std::string> accounts_;
  std::function<std::string()> adminPassword_;
  std::string currentUser_;
  std::string currentPassword_;
  bool checked_ = false;
  platform::KeyStore store_;
};
