/*
 * Answers every image pick at once with none.
 */
#include "core/platform/web_file_picker_stub.h"

QCoro::Task<std::optional<PickedWebFile>> pickImageFile()
{
    co_return std::nullopt;
}
