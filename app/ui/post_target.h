// Posting to a window that may close while the post is on its way. A window
// that workers post to owns a CPostGuard; the workers hold PostHandles (plain
// copyable values). Once the window closes or is destroyed, every post
// through a handle is dropped, also one already queued: a handle never
// reaches a deleted window, and a worker never has to know whether its
// window still exists.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

class PostHandle {
 public:
  PostHandle() = default;

  // Queues the window message; false (nothing queued) once the window closed.
  bool Post(uint32_t msg, uintptr_t wParam, intptr_t lParam) const;
  // Queues call to run on the window's thread; it runs only if the window is
  // still open then. Values the call captures travel with it.
  bool Call(std::function<void()> call) const;
  bool IsOpen() const;

 private:
  struct State;
  explicit PostHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}
  bool Queue(std::function<void(QObject*)> deliver) const;

  std::shared_ptr<State> state_;

  friend class CPostGuard;
};

class CPostGuard {
 public:
  explicit CPostGuard(QObject* window);
  // Closes: nothing posted through a handle reaches the window afterwards.
  ~CPostGuard();
  CPostGuard(const CPostGuard&) = delete;
  CPostGuard& operator=(const CPostGuard&) = delete;

  PostHandle Handle() const { return handle_; }
  // Drops every later post and every one still queued (GUI thread).
  void Close();

 private:
  PostHandle handle_;
};
