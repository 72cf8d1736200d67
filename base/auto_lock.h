// Scoped holder of a CMutexLock; a null lock is allowed and holds nothing.
#pragma once

#include "base/mutex_lock.h"

class CAutoLock {
 public:
  CAutoLock() = default;
  explicit CAutoLock(CMutexLock* lock) : lock_(lock) {
    if (lock_) lock_->Lock();
  }
  virtual ~CAutoLock() { Unlock(); }
  CAutoLock(const CAutoLock&) = delete;
  CAutoLock& operator=(const CAutoLock&) = delete;

  // Leaves the lock early; the destructor then does nothing.
  void Unlock() {
    if (lock_) lock_->Unlock();
    lock_ = nullptr;
  }

 private:
  CMutexLock* lock_ = nullptr;
};
