// Built, never run: its link proves every engine call of platform/web goes through EngineLibrary.
int main() { return 0; }
