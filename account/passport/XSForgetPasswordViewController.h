#pragma once

#include "account/passport/XSBaseViewController.h"

class XSForgetPasswordViewController : public XSBaseViewController {
public:
};
