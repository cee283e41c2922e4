// A viewer for the end-to-end tests: started by dragtrace, it ends at once.
int main() { return 0; }
