// Program entry: the native backend, the application object, the program, and the orderly end.
#include "app/program.h"
#include "platform/application.h"
#include "platform/native_backend.h"

int main(int argc, char** argv) {
    std::unique_ptr<ui::Backend> backend = ui::CreateNativeBackend(argc, argv);
    ui::SetCurrentBackend(backend.get());
    {
        ui::TApplication application;
        ui::Application = &application;
        vemto::RunProgram();
        // The message loop has ended: every window's destroy handler runs, last created first.
        application.DestroyForms();
        ui::Application = nullptr;
    }
    ui::SetCurrentBackend(nullptr);
    return 0;
}
