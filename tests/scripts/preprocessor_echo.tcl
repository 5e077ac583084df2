puts a
#define W world
#echo "Hello W __LINE__"
