// What the logs tell of the machine and the moment: clock, tick counter, user,
// screen, operating system and the per-user temporary folder. Tests put their
// own facts in place so that logs compare with stored copies.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace ferrolog {

class CHostFacts {
 public:
  virtual ~CHostFacts() = default;

  // Milliseconds of a monotonic counter that wraps at 2^32.
  virtual uint32_t TickCount() const;
  // Wall-clock time.
  virtual std::time_t Now() const;
  // The user's login name, or "Unknown".
  virtual std::string UserName() const;
  // Width "x" height of the screen in pixels; "0x0" when no screen is known.
  virtual std::string Resolution() const;
  // The kernel's system name, or "Unknown".
  virtual std::string Platform() const;
  // "major.minor Build patch version-text" of the kernel.
  virtual std::string OsVersion() const;
  // The per-user temporary folder ($XDG_STATE_HOME/tarnview/ferrolog/, ending
  // with '/'), not created here; nothing when the user has no such folder.
  virtual std::optional<std::string> TempFolder() const;

  // The facts in use: the real ones unless a test replaced them.
  static const CHostFacts& Current();
  // Puts facts in place (nullptr restores the real ones); the caller keeps
  // them alive while they are in use.
  static void Replace(const CHostFacts* facts);
};

}  // namespace ferrolog
