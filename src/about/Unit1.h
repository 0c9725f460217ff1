// The About box: the program's picture, the author and two links.
#pragma once

#include "platform/form.h"

namespace vemto {

class TAboutBox : public ui::Form {
public:
    TAboutBox();
    // Makes the box visible; nothing changes if it is visible already.
    void ShowBox();

private:
    bool placed_ = false;
};

}  // namespace vemto
