// The settings dialog "Настройка".
#pragma once

#include "platform/form.h"

namespace vemto {

class TForm3 : public ui::Form {
public:
    TForm3();
    // Makes the dialog visible; nothing changes if it is visible already. Not modal.
    void ShowDialog();
};

}  // namespace vemto
