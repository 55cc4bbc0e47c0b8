#include "batch/ProgressEvent.h"

namespace quorvane {

ProgressEvent::ProgressEvent(ProgressMessage message, long long wParam, long long lParam)
    : QEvent(EventType()), message_(message), wParam_(wParam), lParam_(lParam) {}

QEvent::Type ProgressEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace quorvane
