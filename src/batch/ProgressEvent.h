// A progress message (ProgressMessage) as a Qt event, posted to the progress window from any
// thread with QCoreApplication::postEvent.
#pragma once

#include <QEvent>

#include "batch/ProgressMessage.h"

namespace quorvane {

class ProgressEvent : public QEvent {
  public:
    ProgressEvent(ProgressMessage message, long long wParam, long long lParam);

    // The one Qt event type of every progress message.
    static QEvent::Type EventType();

    ProgressMessage Message() const { return message_; }
    long long WParam() const { return wParam_; }
    long long LParam() const { return lParam_; }

  private:
    ProgressMessage message_;
    long long wParam_;
    long long lParam_;
};

}  // namespace quorvane
