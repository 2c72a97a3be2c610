/*
 * Guards the count: setCount calls checkCount before it assigns, so a refusal keeps the old count.
 * 306 becomes 50 and fits, 307 becomes 51 and is refused.
 */
#include "objects/ObjectsList.h"

namespace vondrel {

void ObjectsList::checkCount(std::int64_t given)
{
    const unsigned count = countFor(given);
    if (count > kSlots)
        throw ListError("Count " + std::to_string(count) + " is above " + std::to_string(kSlots) +
                        ", the most the objects list holds");
}

void ObjectsList::setCount(std::int64_t given)
{
    checkCount(given);
    m_count = countFor(given);
}

} // namespace vondrel
