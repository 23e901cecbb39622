#pragma once

#include "account/passport/XSBaseViewController.h"

class XSModifyPasswordViewController : public XSBaseViewController {
public:
};
