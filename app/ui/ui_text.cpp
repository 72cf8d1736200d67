/*
 * Looks up texts through one replaceable function, shared by all threads.
 */
#include "app/ui/ui_text.h"

#include <atomic>

namespace {

std::atomic<UiTextSource> g_source{nullptr};

}  // namespace

void SetUiTextSource(UiTextSource source) { g_source = source; }

QString UiText(int id) {
  // Read once, so the null check and the call use the same pointer even if another thread replaces
  // it.
  const UiTextSource source = g_source;
  return source ? source(id) : QString();
}
