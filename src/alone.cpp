// Linked with every object of one part and only the parts it names: a use
// of anything else leaves a symbol undefined and the link fails.
int main() { return 0; }
