// Popup menus and their items. A separator is an item whose caption is "-".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry.h"

namespace ui {

class Form;

class MenuItem {
public:
    MenuItem(std::string name, std::string caption, bool enabled = true)
        : name_(std::move(name)), caption_(std::move(caption)), enabled_(enabled) {}
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string_view caption) { caption_.assign(caption); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsSeparator() const { return caption_ == "-"; }

    void Add(MenuItem& child) { items_.push_back(&child); }
    const std::vector<MenuItem*>& Items() const { return items_; }

    std::function<void()> OnClick;
    // What choosing the item does: nothing for a disabled item or a separator.
    void Click() {
        if (enabled_ && !IsSeparator() && OnClick) OnClick();
    }

private:
    std::string name_;
    std::string caption_;
    bool enabled_;
    std::vector<MenuItem*> items_;
};

class PopupMenu {
public:
    explicit PopupMenu(Form* owner, std::string name) : owner_(owner), name_(std::move(name)) {}
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    const std::string& Name() const { return name_; }
    Form* Owner() const { return owner_; }
    void Add(MenuItem& item) { items_.push_back(&item); }
    const std::vector<MenuItem*>& Items() const { return items_; }
    // Opens the menu with its top-left corner at the screen point; a chosen item's Click runs later.
    void Popup(int32_t x, int32_t y);

private:
    Form* owner_;
    std::string name_;
    std::vector<MenuItem*> items_;
};

}  // namespace ui
