#include "core/interaction.h"

#include "store/error.h"

#include <exception>

namespace tv {

bool guard(Prompter& prompter, const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const StoreError& e) {
        prompter.defaultError(e.message());
    } catch (const std::exception& e) {
        prompter.defaultError(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace tv
