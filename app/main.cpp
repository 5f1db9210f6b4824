/*
 * Starts the phone application and returns its result as the exit code.
 */
#include "app/phone_app.h"

int main(int argc, char** argv) {
  return velafon::CPhoneApp(argc, argv).InitInstance();
}
