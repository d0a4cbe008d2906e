#pragma once

#include <QHashFunctions>

namespace quenby {

// Which pop-up list of the OpenCode provider and model picker is open: none, the providers or
// the models. The provider's key row sits where the lists open, so it shows only while none is.
class ModelPickerList
{
public:
    enum class List { none, provider, model };

    constexpr ModelPickerList() = default;
    constexpr explicit ModelPickerList(List list)
        : m_list(list)
    { }

    [[nodiscard]] constexpr List list() const { return m_list; }

    // Opens the list, or closes it when it is the one open.
    void toggle(List list);
    void open(List list);
    void close();

    [[nodiscard]] constexpr bool showsKeyRow() const { return m_list == List::none; }

    friend constexpr bool operator==(ModelPickerList, ModelPickerList) = default;
    friend constexpr bool operator==(ModelPickerList picker, List list) { return picker.m_list == list; }
    friend size_t qHash(ModelPickerList picker, size_t seed = 0) { return ::qHash(static_cast<int>(picker.m_list), seed); }

private:
    List m_list = List::none;
};

} // namespace quenby
