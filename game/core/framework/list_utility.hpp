// First and last element of a list, or the element type's default value when it is empty.
#pragma once

#include <vector>

namespace Vostrel::Pooler {

class ListUtility {
public:
    template <class T>
    static T First(const std::vector<T>& list) { return list.empty() ? T{} : list.front(); }
    template <class T>
    static T Last(const std::vector<T>& list) { return list.empty() ? T{} : list.back(); }
};

}  // namespace Vostrel::Pooler
