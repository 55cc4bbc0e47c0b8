#include "resources/Resources.h"

#include <mutex>

// Q_INIT_RESOURCE must be used outside of any namespace.
static void RegisterQuorvaneResources() {
    Q_INIT_RESOURCE(Quorvane);
}

namespace quorvane {

void InitResources() {
    static std::once_flag once;
    std::call_once(once, RegisterQuorvaneResources);
}

QIcon ApplicationIcon(const QString& name) {
    InitResources();
    return QIcon(QStringLiteral(":/icons/%1.png").arg(name));
}

}  // namespace quorvane
