// A program that ends while its application still holds forms with native controls on them, in each of the
// ways a program ends: "terminate" (Run, then Terminate), "close" (Run, then its main form closes), "return"
// (main returns without running the loop) and "halt" (Halt from inside the loop).

#include <cstring>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

int main(int argc, char** argv) {
  const char* how = argc > 1 ? argv[1] : "return";
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(50, 50, 300, 200);
  auto* box = new TCheckBox(form);
  box->SetParent(form);
  box->SetCaption("Show disabled packages");
  auto* button = new TButton(form);
  button->SetParent(form);
  button->SetTop(40);
  button->SetCaption("OK");
  if (std::strcmp(how, "terminate") == 0) {
    Application->Terminate();
    Application->Run();
  } else if (std::strcmp(how, "close") == 0) {
    PostMessageA(form->Handle(), WM_CLOSE, 0, 0);
    Application->Run();
  } else if (std::strcmp(how, "halt") == 0) {
    form->Show();
    Application->ProcessMessages();
    Halt(0);
  } else {
    form->Show();
    Application->ProcessMessages();
  }
  return 0;
}
